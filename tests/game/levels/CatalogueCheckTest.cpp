// The catalogue check finds every level that could not be played whole, and names what is missing.

#include "game/levels/CatalogueCheck.h"

#include "game/levels/AllLevelsObject.h"

#include "framework/localization/CSVReader.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/content/ContentReport.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace Tovanel::ILVO {
namespace {

// The catalogue here has a tutorial, complete levels and, last in the list, Bare with its gaps.
// Tests rely on that order when they pop the last entry.
const std::filesystem::path kFixture = std::filesystem::path(ILVO_TEST_DATA_DIR) / "catalogue";

// English has every text; German lacks the last level's story; the other languages have no column.
constexpr const char* kTable = "Key,EN,DE\n"
                               "LEVELNAME_0,The Window,Das Fenster\n"
                               "LVL_0,Open it.,Mach es auf.\n"
                               "LEVELNAME_1,The Harbour,Der Hafen\n"
                               "LVL_1,Boats.,Boote.\n"
                               "LEVELNAME_2,Bare,Kahl\n"
                               "LVL_2,Nothing here.,\n";

// gtest builds a new fixture for each test, so a test may change the catalogue, its links or the
// clips freely. A constructor can hold no ASSERT, so a failed load is only noted there, and each
// test begins with ASSERT_TRUE(catalogue) before it follows the pointer.
class CatalogueCheckTest : public ::testing::Test {
protected:
    CatalogueCheckTest() : world(kFixture) {
        std::string error;
        catalogue = world.Content().Load<AllLevelsObject>("assets/AllLevels.json", error);
        EXPECT_TRUE(catalogue) << error;
        for (const auto& name : world.Content().SceneNames()) sources.sceneNames.insert(name);
        sources.bundleClips = BundleClipNames((kFixture / "bundles").string());
        reader.LoadFromString(kTable);
        EXPECT_TRUE(table.SetupLocalizations(reader));
        // Only the address is stored, so table has to live as long as sources is used.
        sources.table = &table;
    }

    // A new report per call keeps the errors of an earlier check out of the result, so a test can
    // change something and check again.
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
    // The whole list is compared, order included, so a message about one of the complete levels
    // would fail the test as well.
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           "assets/Bare.json: /sceneName: no scene \"Nowhere\"",
                           "assets/Bare.json: /cardPreview: no card picture",
                           "assets/Bare.json: /artistName: no artist named",
                           "assets/Bare.json: /levelMusic: no clip \"silence\" in the music bundle",
                           "assets/Bare.json: /levelVocals: no clip \"\" in the music bundle",
                           "assets/Bare.json: /levelIndex: no German text for LVL_2",
                       }));
}

TEST_F(CatalogueCheckTest, AMissingLanguageColumnIsNoGapButAMissingTextOfAnyLanguageIs) {
    ASSERT_TRUE(catalogue);
    catalogue->allLevels.pop_back(); // only the complete levels are left
    // With Bare gone the last level must lead nowhere, or the chain would no longer end where the
    // list does.
    catalogue->allLevels.back()->continueWithLevel = nullptr;
    EXPECT_TRUE(Check().empty());
    // This clip belongs to the tutorial, which is checked along with the listed levels.
    sources.bundleClips.erase("tutorialMusic");
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           "assets/Tutorial.json: /levelMusic: no clip \"tutorialMusic\" in the music bundle"}));
}

// The game plays the continueWithLevel chain, the selection shows the catalogue's order: where
// they part, the one link that is wrong there is named, whatever else follows from it.
TEST_F(CatalogueCheckTest, TheChainFromTheTutorialMustPlayTheCatalogueInOrder) {
    ASSERT_TRUE(catalogue);
    catalogue->allLevels.pop_back();
    auto harbour = catalogue->allLevels[0];
    harbour->continueWithLevel = nullptr;
    // The unchanged chain must pass, so that an error below comes from the case's own change.
    ASSERT_TRUE(Check().empty());
    const std::string link = "assets/Harbour.json: /continueWithLevel: ";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string error;
    };
    // Listing Harbour twice asks for a second Harbour after the chain has ended. Linking Harbour
    // to the tutorial makes a loop. Clearing the tutorial's link ends the chain before Harbour,
    // which nothing else leads to. One error is expected each time.
    const std::vector<Case> cases = {
        {"a level listed after the last link", [&] { catalogue->allLevels.push_back(harbour); },
         link + "leads nowhere, but the catalogue lists assets/Harbour.json next"},
        {"a link back to a level played before", [&] { harbour->continueWithLevel = catalogue->tutorial; },
         link + "leads back to assets/Tutorial.json, which is played before it (the levels would repeat)"},
        {"the tutorial leading past the first level", [&] { catalogue->tutorial->continueWithLevel = nullptr; },
         "assets/Tutorial.json: /continueWithLevel: leads nowhere, but the catalogue lists assets/Harbour.json next "
         "(no level leads on to assets/Harbour.json, so it is never played)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // make_tuple copies the list and both links, and the tie below writes them back, so each
        // case starts from the intact chain. A new case that changes anything else must have it
        // added to both statements.
        auto saved =
            std::make_tuple(catalogue->allLevels, harbour->continueWithLevel, catalogue->tutorial->continueWithLevel);
        c.change();
        EXPECT_EQ(Check(), std::vector<std::string>{c.error});
        std::tie(catalogue->allLevels, harbour->continueWithLevel, catalogue->tutorial->continueWithLevel) = saved;
    }
}

} // namespace
} // namespace Tovanel::ILVO
