/*
 * Checks the shipped Localization.csv itself, not the parser. A fixture loads the file and builds
 * the translation table before each test. The tests then compare headers with the language list,
 * look for gaps in cells, look up the keys listed here in each container, and check the shape of
 * the story texts. Gaps are gathered into one string, so a single run names them all.
 */
#include "framework/localization/CSVReader.h"
#include "framework/localization/LanguageTable.h"
#include "framework/localization/LocalizationTable.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace Tovanel::Framework;

namespace {

constexpr int kLastLevel = 12; // level 0 is the tutorial

class LocalizationContent : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so the tests can rely on a
    // loaded reader and a built table.
    void SetUp() override {
        ASSERT_TRUE(reader.LoadFromFile(ILVO_CONTENT_DIR "/Localization.csv"));
        ASSERT_TRUE(table.SetupLocalizations(reader));
    }

    IlvoTest::LogCapture log; // declared first: it records the load in SetUp
    CSVReader reader;
    LocalizationTable table;
};

// Counts line feeds plus one: "a\nb" is 2 lines, and an empty text counts as 1.
int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

} // namespace

TEST_F(LocalizationContent, LoadsCleanlyWithEveryLanguage) {
    EXPECT_TRUE(log.Messages(Platform::LogType::Warning).empty()) << ::testing::PrintToString(log.Messages());
    EXPECT_TRUE(log.Messages(Platform::LogType::Error).empty()) << ::testing::PrintToString(log.Messages());
    // The header must be "Key" followed by the language codes in the language table's order. A
    // missing, extra or moved column fails the comparison.
    std::vector<std::string> expected{"Key"};
    for (const LanguageRow& row : LanguageTable()) {
        expected.emplace_back(row.code);
    }
    EXPECT_EQ(reader.Headers(), expected);
    EXPECT_EQ(table.Containers().size(), LanguageTable().size());
}

TEST_F(LocalizationContent, EveryKeyHasEveryLanguage) {
    std::string missing;
    for (int r = 0; r < reader.Length(); ++r) {
        // Reads by row and not by column position, so a short line shows up as a null cell in its
        // own row.
        const std::string_view* key = reader.GetCell(r, "Key");
        for (const LanguageRow& row : LanguageTable()) {
            const std::string_view* text = reader.GetCell(r, row.code);
            if (key == nullptr || key->empty() || text == nullptr || text->empty()) {
                // Reports the text line and not the row number, since quoted line feeds make the
                // two drift apart. A null key is printed as empty.
                missing += "\n  line " + std::to_string(reader.LineOfRow(r)) + " key '" +
                           std::string(key ? *key : std::string_view{}) + "' lacks " + std::string(row.code);
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << "Localization.csv:" << missing;
}

TEST_F(LocalizationContent, HoldsTheKeysTheGameLooksUp) {
    // Keys built here must match the names in the CSV. A new level needs both a LEVELNAME_ and an
    // LVL_ entry, and kLastLevel must be raised for it to be checked.
    std::vector<std::string> keys{"BUTTON_NEXT", "BUTTON_OK"};
    for (int level = 0; level <= kLastLevel; ++level) {
        keys.push_back("LEVELNAME_" + std::to_string(level));
        keys.push_back("LVL_" + std::to_string(level));
    }
    for (int push = 0; push <= 4; ++push) {
        keys.push_back("PUSH_" + std::to_string(push));
    }
    std::string missing;
    for (const LocalizationContainer& container : table.Containers()) {
        for (const std::string& key : keys) {
            // Asks each container directly. A lookup through the table would fall back to the
            // first language's text and hide the gap.
            if (container.FindTranslation(key) == nullptr) {
                missing += " " + std::string(LanguageCode(container.ContainerLanguage())) + ":" + key;
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << "missing:" << missing;
}

TEST_F(LocalizationContent, StoriesAreShortLinesAndChineseVariantsDiffer) {
    int sameInBothChinese = 0;
    for (int level = 0; level <= kLastLevel; ++level) {
        const std::string key = "LVL_" + std::to_string(level);
        for (const LocalizationContainer& container : table.Containers()) {
            const std::string story = container.GetTranslatedKey(key);
            SCOPED_TRACE(key + " " + std::string(LanguageCode(container.ContainerLanguage())));
            EXPECT_GE(LineCount(story), 3);
            EXPECT_LE(LineCount(story), 6);
            // Two line feeds in a row mean an empty line inside the story. The check on the last
            // character catches one at its end.
            EXPECT_EQ(story.find("\n\n"), std::string::npos) << "an empty story line";
            EXPECT_NE(story.back(), '\n');
        }
        // Adds 1 for each level whose two Chinese texts are identical. This also catches text
        // copied from one column to the other.
        sameInBothChinese += table.GetTranslation(key, Platform::Language::ChineseSimplified) ==
                             table.GetTranslation(key, Platform::Language::ChineseTraditional);
    }
    EXPECT_EQ(sameInBothChinese, 0) << "simplified and traditional stories must be written in their own script";
}
