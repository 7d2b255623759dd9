// The level solver reads a level from its scene, walks every state a player can reach, and names
// the dead ends, the states that look solved without clearing, and what it cannot model.

#include "game/levels/solver/LevelSearch.h"
#include "game/levels/solver/ModelDescription.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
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
    EXPECT_EQ(proof.deadEnds[0].why, "never reached again: Key");
    EXPECT_GE(proof.deadEndStates, 1u);
    EXPECT_FALSE(proof.Proven());
    EXPECT_NE(DescribeModel(level).find("reaction LightsOut: when Lamp reaches its goal, switches off KeyHole"),
              std::string::npos)
        << DescribeModel(level);
    EXPECT_NE(Describe(level, proof).find("dead end 1 (never reached again: Key):\n      1. tap Lamp"),
              std::string::npos)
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

// A button without a collider can never be touched: the level is not clearable, not proven.
TEST(LevelSolver, APieceWithoutAColliderCannotBeTouched) {
    IlvoTest::HeadlessWorld world(kFixture);
    const Level level = Read(world, "NoCollider");
    const Proof proof = ProveLevel(level);

    EXPECT_FALSE(proof.clearable);
    EXPECT_EQ(proof.states, 1u);
    EXPECT_EQ(proof.deadEndStates, 1u);
    EXPECT_NE(Describe(level, proof).find("the level cannot be cleared"), std::string::npos);
}

struct ToolCase {
    std::string name;
    std::string arguments;
    int exitCode;
    std::vector<std::string> shows;
    std::string neverShows;
};

class LevelSolveTool : public ::testing::TestWithParam<ToolCase> {};

// The tool proves the catalogue's levels (the tutorial LooksSolved, then DeadEnd): it exits 0 only
// when every level named is proven, and names a level it does not know.
TEST_P(LevelSolveTool, ExitsZeroOnlyWhenEveryLevelNamedIsProven) {
    const ToolCase& c = GetParam();
    const std::string command =
        std::string(ILVO_BUILD_DIR) + "/tools/level_solve " + kFixture.string() + " " + c.arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << output;
    for (const std::string& text : c.shows) {
        EXPECT_NE(output.find(text), std::string::npos) << text << " in:\n" << output;
    }
    if (!c.neverShows.empty()) {
        EXPECT_EQ(output.find(c.neverShows), std::string::npos) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelSolveTool,
    ::testing::Values(
        ToolCase{"EveryLevel",
                 "",
                 1,
                 {"level 0 (LooksSolved):", "  PROVEN in ", "level 1 (DeadEnd):",
                  "dead end 1 (never reached again: Key):\n      1. tap Lamp", "  NOT PROVEN in "},
                 ""},
        ToolCase{"TheTutorialByNumber", "0", 0, {"level 0 (LooksSolved):", "  PROVEN in "}, "DeadEnd"},
        ToolCase{"ALevelByItsScene", "deadend", 1, {"level 1 (DeadEnd):", "  NOT PROVEN in "}, "LooksSolved"},
        ToolCase{"AnUnknownLevel", "Nowhere", 2, {"level_solve: no level Nowhere in the catalogue", "usage:"}, ""}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

} // namespace
} // namespace Tovanel::ILVO::Solver
