// Where the game takes its content from: the installed data beside the program before the
// development tree, each folder replaceable from the environment.

#include "platform/services/ContentLocation.h"

#include "platform/services/ServicesTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

using Platform::ContentFolders;
using Platform::ContentLocation;

TEST(ContentLocation, TheFirstPlaceWithContentWinsAndTheEnvironmentReplacesEitherFolder) {
    const auto root = IlvoTest::FreshServicesFolder();
    const ContentFolders installed{root / "share/ilvo/content", root / "share/ilvo/generated"};
    const ContentFolders tree{root / "src/content", root / "build/generated"};
    const ContentFolders bare{root / "bare/content", root / "bare/generated"};
    // The generated folder of bare is left out on purpose; the last case below relies on its
    // absence.
    for (const auto& folder : {installed.content, installed.generated, tree.content, tree.generated, bare.content}) {
        std::filesystem::create_directories(folder);
    }
    std::ofstream(installed.content / "project.json") << "{}";
    std::ofstream(tree.content / "project.json") << "{}";
    // bare has a content folder but no project.json: it is not a game's content.

    struct Case {
        const char* what;
        std::vector<ContentFolders> candidates;
        // For both folders, nullptr stands for a variable that is not set and "" for one set to
        // nothing; the two must give the same choice.
        const char* content;
        const char* generated;
        std::optional<ContentFolders> expected;
    };
    // Both strings must outlive the table, which keeps only their c_str() pointers. Neither folder
    // is created, so a folder named from the environment is taken without a look at what it holds.
    const std::string other = (root / "mine").string();
    const std::string otherArt = (root / "mine-art").string();
    // In the last case neither candidate has a project.json, yet the named content makes a choice
    // possible. The art then comes from the second candidate, since its generated folder exists
    // and that of bare does not.
    for (const Case& c : {
             Case{"installed first", {installed, tree}, nullptr, nullptr, installed},
             Case{"a folder without project.json is passed over", {bare, tree}, nullptr, nullptr, tree},
             Case{"empty values change nothing", {installed, tree}, "", "", installed},
             Case{"nothing found", {bare}, nullptr, nullptr, std::nullopt},
             Case{"the content replaced",
                  {installed, tree},
                  other.c_str(),
                  nullptr,
                  ContentFolders{other, installed.generated}},
             Case{"the art replaced",
                  {installed, tree},
                  nullptr,
                  otherArt.c_str(),
                  ContentFolders{installed.content, otherArt}},
             Case{"the content named where none is installed",
                  {bare, ContentFolders{root / "none", tree.generated}},
                  other.c_str(),
                  nullptr,
                  ContentFolders{other, tree.generated}},
         }) {
        SCOPED_TRACE(c.what);
        const std::optional<ContentFolders> chosen = ContentLocation::Choose(c.candidates, c.content, c.generated);
        ASSERT_EQ(chosen.has_value(), c.expected.has_value());
        // The check above has made sure that both sides are empty here, so the case with nothing
        // found ends without reading either.
        if (!chosen) continue;
        EXPECT_EQ(chosen->content, c.expected->content);
        EXPECT_EQ(chosen->generated, c.expected->generated);
    }
}

TEST(ContentLocation, TheProgramsFolderIsTheOneItLiesIn) {
    const std::filesystem::path folder = ContentLocation::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // Looks for the test program by its file name, so renaming that build target means changing
    // this string too.
    EXPECT_TRUE(std::filesystem::exists(folder / "ilvo_platform_tests")) << folder;
}

} // namespace
