// The solver's solutions written as replays: a card given by the collection is browsed to from the
// card the collection opens on, which depends on how the level was reached.

#include "game/levels/solver/SolutionReplay.h"

#include "game/levels/solver/LevelSearch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Tovanel::ILVO::Solver {
namespace {

// A figure that wants the card of level 2, with the cards of levels 1 to 4 in the collection.
Level FigureWantingCardTwo(int cardShownFirst) {
    Level level;
    level.scene = "CardFixture";
    Piece figure;
    figure.name = "Figure";
    figure.kind = PieceKind::CardDrop;
    figure.win = true;
    figure.wantedCard = 2;
    figure.area.shapes.push_back(
        Platform::ColliderShape::Polygon({Vec2(-1.0f, -1.0f), Vec2(1.0f, -1.0f), Vec2(1.0f, 1.0f), Vec2(-1.0f, 1.0f)}));
    level.pieces.push_back(figure);
    for (int n = 1; n <= 4; ++n) level.cards.push_back({n, "level " + std::to_string(n)});
    level.cardShownFirst = cardShownFirst;
    return level;
}

// Swipes through the strip: every stroke but the tap on the collection's button and the drag
// of the card to the figure.
int Swipes(const std::string& replay) {
    std::istringstream in(replay);
    int strokes = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" touch began ") != std::string::npos) ++strokes;
    }
    return strokes - 2;
}

TEST(SolutionReplay, BrowsesTheCollectionFromTheCardItOpensOn) {
    struct Case {
        int shownFirst;
        int swipes;
        const char* why;
    };
    for (const Case& c : {Case{0, 1, "a game started at the level opens on the first card, one before the wanted"},
                          Case{1, 1, "the first card named"}, Case{2, 0, "opened on the wanted card"},
                          Case{4, 2, "opened on the last card, two either way"},
                          Case{9, 1, "a card not in the collection counts as the first"}}) {
        const Level level = FigureWantingCardTwo(c.shownFirst);
        const Proof proof = ProveLevel(level);
        ASSERT_TRUE(proof.clearable) << c.why;
        ASSERT_EQ(proof.solution.size(), 1U);
        const std::string replay = WriteReplay(level, proof);
        EXPECT_EQ(Swipes(replay), c.swipes) << c.why << "\n" << replay;
    }
}

} // namespace
} // namespace Tovanel::ILVO::Solver
