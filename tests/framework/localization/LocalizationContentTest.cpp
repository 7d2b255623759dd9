/*
 * Checks the game's own Localization.csv: that it loads without warnings, has a text for every key
 * in each offered language, holds a fixed list of keys and keeps stories to a few lines. The
 * fixture loads the file into a reader and builds the LocalizationTable from it anew for each
 * test. Checks on raw cells and line numbers use the reader, and checks on translations use the
 * table. The last test damages copies of the file in memory and compares the reader's warning with
 * its own count of lost keys.
 */
#include "framework/localization/CSVReader.h"
#include "framework/localization/LanguageTable.h"
#include "framework/localization/LocalizationTable.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

using namespace Tovanel::Framework;

namespace {

// The loops below include this level, so they cover 13 levels, and a new level is checked once
// this number is raised.
constexpr int kLastLevel = 12; // level 0 is the tutorial

class LocalizationContent : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can count on a loaded
    // reader and a table built from it.
    void SetUp() override {
        ASSERT_TRUE(reader.LoadFromFile(ILVO_CONTENT_DIR "/Localization.csv"));
        ASSERT_TRUE(table.SetupLocalizations(reader));
    }

    IlvoTest::LogCapture log; // declared first: it records the load in SetUp
    CSVReader reader;
    LocalizationTable table;
};

// Counts line feeds plus one: "a\nb" gives 2 and an empty text gives 1. A line feed at the end
// would count as one more line, which the story test rules out separately.
int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

} // namespace

TEST_F(LocalizationContent, LoadsCleanlyWithEveryLanguage) {
    EXPECT_TRUE(log.Messages(Platform::LogType::Warning).empty()) << ::testing::PrintToString(log.Messages());
    EXPECT_TRUE(log.Messages(Platform::LogType::Error).empty()) << ::testing::PrintToString(log.Messages());
    // Key comes first, then the codes in LanguageTable order, so a missing, extra or moved column
    // fails the comparison.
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
        const std::string_view* key = reader.GetCell(r, "Key");
        for (const LanguageRow& row : LanguageTable()) {
            const std::string_view* text = reader.GetCell(r, row.code);
            // A null cell means that the line was too short to reach the column, an empty one that
            // nothing stands between the commas. Both count as lacking, and all of them are
            // gathered so that one run lists every gap.
            if (key == nullptr || key->empty() || text == nullptr || text->empty()) {
                missing += "\n  line " + std::to_string(reader.LineOfRow(r)) + " key '" +
                           std::string(key ? *key : std::string_view{}) + "' lacks " + std::string(row.code);
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << "Localization.csv:" << missing;
}

TEST_F(LocalizationContent, HoldsTheKeysTheGameLooksUp) {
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
            EXPECT_EQ(story.find("\n\n"), std::string::npos) << "an empty story line";
            EXPECT_NE(story.back(), '\n');
        }
        // Adds 1 when both variants are the same text. Two missing translations would also be
        // equal, as both fall back to the same text.
        sameInBothChinese += table.GetTranslation(key, Platform::Language::ChineseSimplified) ==
                             table.GetTranslation(key, Platform::Language::ChineseTraditional);
    }
    EXPECT_EQ(sameInBothChinese, 0) << "simplified and traditional stories must be written in their own script";
}

namespace {
// Every key of a table with the texts of all its languages, one string per key.
std::map<std::string, std::string> Rows(const CSVReader& table) {
    std::map<std::string, std::string> rows;
    for (int r = 0; r < table.Length(); ++r) {
        const std::string_view* key = table.GetCell(r, "Key");
        if (key == nullptr) continue;
        std::string texts;
        for (const LanguageRow& row : LanguageTable()) {
            const std::string_view* text = table.GetCell(r, row.code);
            // The separator keeps cells apart, so a text that moves to a neighbouring language
            // changes the string. Without it "ab" and "" would join to the same text as "a" and
            // "b".
            texts += std::string(text ? *text : std::string_view{}) + '\x1f';
        }
        rows.emplace(std::string(*key), texts);
    }
    return rows;
}
} // namespace

TEST_F(LocalizationContent, ADamagedTableNamesTheLineOfTheBrokenCellAndTheKeysItLoses) {
    std::ifstream file(ILVO_CONTENT_DIR "/Localization.csv", std::ios::binary);
    const std::string intact((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::map<std::string, std::string> intactRows = Rows(reader);
    // The first cell's closing quote removed on the line of each of these keys.
    for (const char* key : {"PUSH_2", "MENU_PLAY", "SETTINGS_MUSIC", "LVL_5", "TUTORIAL_TAP"}) {
        SCOPED_TRACE(key);
        // The line feed before and the comma after the key keep a longer key or a word within a
        // text from matching. If nothing is found, npos + 1 wraps around to 0, which the next
        // check catches.
        const std::size_t lineStart = intact.find(std::string("\n") + key + ",") + 1;
        ASSERT_NE(lineStart, 0u);
        // A key on the third line has two line feeds before it, which gives 3.
        const int line = static_cast<int>(std::count(intact.begin(), intact.begin() + lineStart, '\n')) + 1;
        const std::size_t open = intact.find('"', lineStart);
        // Takes the first quote followed by a comma as the end of the cell. Erasing that one byte
        // leaves the line feeds alone, so the line number worked out above still holds for the
        // damaged text.
        const std::size_t close = intact.find("\",", open + 1);
        std::string damaged = intact;
        damaged.erase(close, 1);

        IlvoTest::LogCapture damageLog;
        CSVReader broken;
        broken.LoadFromString(damaged, "Localization.csv");
        const std::map<std::string, std::string> brokenRows = Rows(broken);
        int lost = 0;
        // A key counts as lost when its row is gone or when any of its texts changed, so a row
        // that survives with swallowed text counts too.
        for (const auto& [k, texts] : intactRows) {
            const auto it = brokenRows.find(k);
            if (it == brokenRows.end() || it->second != texts) ++lost;
        }
        const auto warnings = damageLog.Messages(Platform::LogType::Warning);
        // Searches for the message, because the damage may also bring other warnings, such as one
        // about extra fields.
        const auto unclosed = std::find_if(warnings.begin(), warnings.end(),
                                           [](const std::string& w) { return w.find("never closed") != w.npos; });
        ASSERT_NE(unclosed, warnings.end()) << ::testing::PrintToString(warnings);
        EXPECT_NE(unclosed->find("opened on line " + std::to_string(line) + " "), std::string::npos) << *unclosed;
        EXPECT_NE(unclosed->find("so " + std::to_string(lost) + " keys are lost"), std::string::npos) << *unclosed;
    }
}
