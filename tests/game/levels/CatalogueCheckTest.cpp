// The catalogue check finds every level that could not be played whole, and names what is missing.

#include "game/levels/CatalogueCheck.h"

#include "game/levels/AllLevelsObject.h"

#include "framework/localization/CSVReader.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/content/ContentReport.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Tovanel::ILVO {
namespace {

// One folder serves both as the world's content and as the place where the music bundles are
// looked up.
const std::filesystem::path kFixture = std::filesystem::path(ILVO_TEST_DATA_DIR) / "catalogue";

// English has every text; German lacks the last level's story; the other languages have no column.
constexpr const char* kTable = "Key,EN,DE\n"
                               "LEVELNAME_0,The Window,Das Fenster\n"
                               "LVL_0,Open it.,Mach es auf.\n"
                               "LEVELNAME_1,The Harbour,Der Hafen\n"
                               "LVL_1,Boats.,Boote.\n"
                               "LEVELNAME_2,Bare,Kahl\n"
                               "LVL_2,Nothing here.,\n";

// Loads a small catalogue and gathers what the check compares it with: scene names, clip names and
// the text table. Tests change the catalogue or the sources in place and run the check again.
class CatalogueCheckTest : public ::testing::Test {
protected:
    CatalogueCheckTest() : world(kFixture) {
        std::string error;
        catalogue = world.Content().Load<AllLevelsObject>("assets/AllLevels.json", error);
        // GoogleTest's ASSERT macros return from the function and so cannot be used in a
        // constructor. A failed load is only recorded here, and each test asserts the catalogue
        // again before using it.
        EXPECT_TRUE(catalogue) << error;
        for (const auto& name : world.Content().SceneNames()) sources.sceneNames.insert(name);
        sources.bundleClips = BundleClipNames((kFixture / "bundles").string());
        reader.LoadFromString(kTable);
        EXPECT_TRUE(table.SetupLocalizations(reader));
        // The sources hold a pointer to the fixture's own table, which has been filled just
        // before.
        sources.table = &table;
    }

    // A new report on every call, so a second check within one test does not carry the errors of
    // the first.
    std::vector<std::string> Check() {
        Platform::ContentReport report;
        CheckCatalogue(*catalogue, sources, report);
        return report.Errors();
    }

    IlvoTest::HeadlessWorld world;
    std::shared_ptr<AllLevelsObject> catalogue;
    CatalogueSources sources;
    Framework::CSVReader reader;
    Framework::LocalizationTable table;
};

TEST_F(CatalogueCheckTest, NamesEveryGapOfALevelThatCannotBePlayedWhole) {
    ASSERT_TRUE(catalogue);
    // The whole list is compared, so order counts and an extra error fails too. Only German is
    // named for LVL_2: its cell is empty, while the English one has text.
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           "assets/Bare.json: /sceneName: no scene \"Nowhere\"",
                           "assets/Bare.json: /cardPreview: no card picture",
                           "assets/Bare.json: /artistName: no artist named",
                           "assets/Bare.json: /levelMusic: no clip \"silence\" in the music bundle",
                           "assets/Bare.json: /levelIndex: no German text for LVL_2",
                       }));
}

TEST_F(CatalogueCheckTest, AMissingLanguageColumnIsNoGapButAMissingTextOfAnyLanguageIs) {
    ASSERT_TRUE(catalogue);
    catalogue->allLevels.pop_back(); // only the complete levels are left
    EXPECT_TRUE(Check().empty());
    // Removes the clip from the gathered names and leaves the files alone; a level that was
    // complete now gives exactly one error.
    sources.bundleClips.erase("tutorialMusic");
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           "assets/Tutorial.json: /levelMusic: no clip \"tutorialMusic\" in the music bundle"}));
}

} // namespace
} // namespace Tovanel::ILVO
