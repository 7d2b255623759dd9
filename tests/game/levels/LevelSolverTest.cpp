// The level solver reads a level from its scene, walks every state a player can reach, and names
// the dead ends, the states that look solved without clearing, and what it cannot model.

#include "game/levels/solver/LevelSearch.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Tovanel::ILVO::Solver {
namespace {

const std::filesystem::path kFixture = std::filesystem::path(ILVO_TEST_DATA_DIR) / "solver";

Level Read(IlvoTest::HeadlessWorld& world, const std::string& sceneName) {
    Platform::Scene scene(sceneName, false);
    std::vector<Platform::Component*> created;
    std::string error;
    EXPECT_TRUE(world.Content().BuildScene(world.Engine(), scene, created, error)) << error;
    Level level = ReadLevel(scene);
    for (Platform::GameObject* root : std::vector<Platform::GameObject*>(scene.RootObjects()))
        world.Engine().DestroyImmediate(*root);
    return level;
}

std::vector<std::string> Words(const Level& level, const std::vector<Move>& path) {
    std::vector<std::string> out;
    for (const Move& m : path) out.push_back(m.Words(level));
    return out;
}

using Path = std::vector<std::string>;

// Tapping the lamp switches the key hole off: a key not yet in it can never be placed again.
TEST(LevelSolver, ADeadEndIsReportedWithTheMovesThatLeadThere) {
    IlvoTest::HeadlessWorld world(kFixture);
    const Level level = Read(world, "DeadEnd");
    const Proof proof = ProveLevel(level);

    EXPECT_TRUE(proof.clearable);
    EXPECT_EQ(Words(level, proof.solution), (Path{"carry Key to KeyHole", "tap Lamp"}));
    ASSERT_EQ(proof.deadEnds.size(), 1u);
    EXPECT_EQ(Words(level, proof.deadEnds[0].path), Path{"tap Lamp"});
    EXPECT_GE(proof.deadEndStates, 1u);
    EXPECT_FALSE(proof.Proven());
    EXPECT_NE(Describe(level, proof).find("dead end 1:\n      1. tap Lamp"), std::string::npos)
        << Describe(level, proof);
}

// Both dials at a goal, but on different goal layers: every win condition holds, the level does not
// clear, and turning a dial again still clears it, so it is no dead end.
TEST(LevelSolver, AStateThatLooksSolvedIsReportedButIsNoDeadEnd) {
    IlvoTest::HeadlessWorld world(kFixture);
    const Level level = Read(world, "LooksSolved");
    const Proof proof = ProveLevel(level);

    EXPECT_TRUE(proof.Proven());
    EXPECT_EQ(Words(level, proof.solution), (Path{"turn DialA to its goal", "turn DialB to its goal at 180°"}));
    ASSERT_EQ(proof.looksSolved.size(), 1u);
    EXPECT_EQ(Words(level, proof.looksSolved[0].path),
              (Path{"turn DialA to its goal", "turn DialB to its goal at 0°"}));
    EXPECT_EQ(proof.looksSolved[0].why, "goal layers differ: DialA on 1, DialB on 2");
}

// A dial with a goal of its own that also winds a bucket along its path: the state of the model
// cannot follow both, so the level is named unproven, never proven.
TEST(LevelSolver, ABehaviourTheModelCannotFollowLeavesTheLevelUnproven) {
    IlvoTest::HeadlessWorld world(kFixture);
    const Level level = Read(world, "UnknownCoupling");
    const Proof proof = ProveLevel(level);

    ASSERT_FALSE(proof.unknown.empty());
    EXPECT_EQ(proof.unknown.front(), "Winder has goals and also moves Bucket");
    EXPECT_FALSE(proof.Proven());
    EXPECT_NE(Describe(level, proof).find("unknown behaviour: Winder"), std::string::npos);
}

} // namespace
} // namespace Tovanel::ILVO::Solver
