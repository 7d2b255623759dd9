/*
 * Builds small worlds of puzzle pieces and hint pointers and checks which of them a hint may go
 * to. The parameterised cases sort the pointers by mode, merge them with the pieces the registry
 * still counts as unfinished, and compare the candidate names before checking that the final
 * choice is one of them. Two further tests look at the parts on their own: how a pointer's hinting
 * depends on its carrier, and how the container orders pointers and removes duplicates.
 */
#include "game/hints/HintTargets.h"

#include "game/screens/CardsWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CardsTest {
namespace {

using Tovanel::ILVO::HintPointer;
using Tovanel::ILVO::HintPointerList;
using Mode = HintPointer::HintingMode;

// Compares hints by their text, so a failure prints readable names. Order and duplicates are kept,
// which lets the expected lists check both.
std::vector<std::string> Names(const std::vector<Tovanel::ILVO::IHint*>& hints) {
    std::vector<std::string> out;
    for (auto* hint : hints) out.push_back(Tovanel::ILVO::HintText(hint));
    return out;
}

/// A pointer of a choice case: its mode and whether its carrier still hints (none: no carrier).
struct PointerSpec {
    std::string name;
    Mode mode;
    std::optional<bool> carrierHints;
};

struct ChoiceCase {
    std::string name;
    std::vector<PointerSpec> pointers;
    int unfinishedPieces;
    int finishedPieces;
    std::vector<std::string> expected; // in candidate order
};

// GoogleTest finds this overload through the argument's namespace and prints the case name with a
// failure instead of the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class HintTargetChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(HintTargetChoice, OffersTheTargetsOfTheFirstNonEmptyTier) {
    CardsWorld w;
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1));
    const ChoiceCase& c = GetParam();
    for (int i = 0; i < c.unfinishedPieces; ++i)
        w.Piece("open" + std::to_string(i), QuestObjectView::Type::BUTTON, {float(i), -4, 0});
    for (int i = 0; i < c.finishedPieces; ++i) {
        // A finished piece is built like an open one and then put to sleep. No expected list holds
        // a "done" name, so sleeping pieces must drop out of the registry's unfinished ones.
        w.Piece("done" + std::to_string(i), QuestObjectView::Type::BUTTON, {float(i), -6, 0}).AwakeObject(false);
    }
    HintPointerList pointers;
    for (const PointerSpec& spec : c.pointers) {
        QuestObjectView* carrier = nullptr;
        // Asks whether a value is present, not whether it is true: a spec with false still gets a
        // carrier, which is then put to sleep.
        if (spec.carrierHints) {
            // Carriers are no win conditions, so they never count as unfinished pieces.
            carrier = &w.Piece(spec.name + "Carrier", QuestObjectView::Type::BUTTON, {0, 6, 0},
                               [](QuestObjectView& q) { q._isWinCondition = false; });
            carrier->AwakeObject(*spec.carrierHints);
        }
        auto& pointer = w.Build<HintPointer>(spec.name, {0, 0, 0}, [&](HintPointer& p) {
            p.hintingMode = spec.mode;
            if (carrier) p.hintCarrier = CardsWorld::Ref(*carrier);
        });
        pointers.emplace_back(&pointer);
    }

    const auto manual = Tovanel::ILVO::GetAllManualHints(pointers);
    // Pieces come from the registry and pointers from the sorted list. With two open pieces and
    // the pointers M1, L, M2 the result is open0, open1, M1, M2: pieces first, then the mixed
    // pointers in given order, and L left out.
    const auto candidates = Tovanel::ILVO::HintCandidates(manual, w.Registry()->GetUnfinishedObjs());

    EXPECT_EQ(Names(candidates), c.expected);
    // The choice draws among exactly these.
    Tovanel::ILVO::IHint* chosen = Tovanel::ILVO::ChooseHintTarget(pointers);
    if (c.expected.empty()) {
        EXPECT_EQ(chosen, nullptr);
    } else {
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), Tovanel::ILVO::HintText(chosen)), c.expected.end());
    }
}

// The last argument makes the case name part of the test name, so GoogleTest needs each name to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tiers, HintTargetChoice,
    ::testing::Values(
        ChoiceCase{
            "PriorityHidesPiecesMixedAndLast",
            {{"P", Mode::PRIORITY, std::nullopt}, {"M", Mode::MIXED, std::nullopt}, {"L", Mode::LAST, std::nullopt}},
            2,
            0,
            {"P"}},
        ChoiceCase{"PriorityThatStoppedHintingLetsPiecesAndMixedIn",
                   {{"P", Mode::PRIORITY, false}, {"M", Mode::MIXED, true}},
                   1,
                   1,
                   {"open0", "M"}},
        ChoiceCase{"UnfinishedPiecesComeBeforeMixedPointers",
                   {{"M1", Mode::MIXED, std::nullopt}, {"L", Mode::LAST, std::nullopt}, {"M2", Mode::MIXED, true}},
                   2,
                   1,
                   {"open0", "open1", "M1", "M2"}},
        ChoiceCase{"LastOnlyWhenNothingElseHints",
                   {{"L1", Mode::LAST, std::nullopt}, {"M", Mode::MIXED, false}, {"L2", Mode::LAST, true}},
                   0,
                   2,
                   {"L1", "L2"}},
        ChoiceCase{"LastNeverWhileAPieceIsUnfinished", {{"L", Mode::LAST, std::nullopt}}, 1, 0, {"open0"}},
        ChoiceCase{"NothingLeftToHint", {{"L", Mode::LAST, false}}, 0, 1, {}}),
    [](const auto& info) { return info.param.name; });

TEST(HintPointer, HintsForEverWithoutAHintingCarrierAndStopsWithItsCarrier) {
    CardsWorld w;
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1));
    auto& free = w.Build<HintPointer>("free", {0, 0, 0});
    Platform::GameObject& rock = w.Engine().CreateGameObject("rock", w.LevelContent()); // no hint target on it
    auto& onRock =
        w.Build<HintPointer>("onRock", {0, 0, 0}, [&](HintPointer& p) { p.hintCarrier = CardsWorld::Ref(rock); });
    auto& piece = w.Piece("piece", QuestObjectView::Type::BUTTON, {1, 1, 0});
    auto& onPiece =
        w.Build<HintPointer>("onPiece", {2, 2, 0}, [&](HintPointer& p) { p.hintCarrier = CardsWorld::Ref(piece); });

    EXPECT_TRUE(free.IsHinting());
    EXPECT_TRUE(onRock.IsHinting());
    EXPECT_TRUE(onPiece.IsHinting());
    EXPECT_EQ(onPiece.HintTransform(), &onPiece.GetTransform()) << "hints fly to the pointer, not to its carrier";
    piece.AwakeObject(false);
    EXPECT_FALSE(onPiece.IsHinting());
    // Woken again first, so that the next false can come from the destruction and not from the
    // earlier sleep.
    piece.AwakeObject(true);
    w.Engine().DestroyImmediate(piece.GetGameObject());
    EXPECT_FALSE(onPiece.IsHinting()) << "a carrier that is gone has nothing left to hint for";
    // The rock never had a hint target, so losing it changes nothing for its pointer, unlike the
    // loss of the piece above.
    w.Engine().DestroyImmediate(rock);
    EXPECT_TRUE(onRock.IsHinting());
}

TEST(ManualHintsContainer, SortsByModeInGivenOrderAndListsEachTargetOnce) {
    CardsWorld w;
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1));
    auto make = [&](const std::string& name, Mode mode) {
        return &w.Build<HintPointer>(name, {0, 0, 0}, [mode](HintPointer& p) { p.hintingMode = mode; });
    };
    HintPointer* l = make("L", Mode::LAST);
    HintPointer* p1 = make("P1", Mode::PRIORITY);
    HintPointer* m = make("M", Mode::MIXED);
    HintPointer* p2 = make("P2", Mode::PRIORITY);
    // P1 is given twice and L comes first on purpose. The priority list keeps both entries (P1,
    // P2, P1), while the list of all hints names P1 once and moves L to the end.
    const std::vector<HintPointer*> given = {l, p1, m, p2, p1};
    Tovanel::ILVO::ManualHintsContainer container(given);

    EXPECT_EQ(Names(container.PriorityHints()), (std::vector<std::string>{"P1", "P2", "P1"}));
    EXPECT_EQ(Names(container.MixedHints()), std::vector<std::string>{"M"});
    EXPECT_EQ(Names(container.LastHints()), std::vector<std::string>{"L"});
    EXPECT_EQ(Names(container.AllHints()), (std::vector<std::string>{"P1", "P2", "M", "L"}));
}

} // namespace
} // namespace CardsTest
