#include "framework/localization/LocalizationTable.h"

#include "framework/localization/LanguageTable.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

using Platform::Language;
using Tovanel::Framework::CSVReader;
using Tovanel::Framework::LocalizationTable;

namespace {

// The reader is destroyed on return, so lookups on the result work only if the table keeps its own
// copy of the texts. The check is non-fatal because ASSERT macros need a function that returns
// void.
LocalizationTable Build(const std::string& text, bool expectKeyColumn = true) {
    CSVReader reader;
    reader.LoadFromString(text, "table.csv");
    LocalizationTable table;
    EXPECT_EQ(table.SetupLocalizations(reader), expectKeyColumn);
    return table;
}

} // namespace

TEST(LocalizationTable, ContainersFollowTheLanguageOrderNotTheColumnOrder) {
    // The Key column stands fourth and the language columns are shuffled, so columns have to be
    // found by name. "Notes" matches no language code and gives no container.
    const LocalizationTable table = Build("CNT,Notes,JP,Key,DE,EN\n"
                                          "你好,ignored,こんにちは,HELLO,Hallo,Hello\n");
    EXPECT_EQ(table.GetAvailableLanguages(), (std::vector<Language>{Language::English, Language::German,
                                                                    Language::Japanese, Language::ChineseTraditional}));
    EXPECT_EQ(table.GetTranslation("HELLO", Language::Japanese), "こんにちは");
    EXPECT_EQ(table.GetTranslation("HELLO", Language::ChineseTraditional), "你好");
}

TEST(LocalizationTable, LookupFallbacks) {
    const LocalizationTable table = Build("Key,EN,FR,DE\n"
                                          "BOTH,Both,Les deux,Beide\n"
                                          "ONLY_EN,English only\n"
                                          "EMPTY_FR,Empty in French,,Leer\n"
                                          ",orphan text,texte orphelin,Waise\n");
    struct Case {
        const char* key;
        Language language;
        const char* expected;
    };
    const Case cases[] = {
        {"BOTH", Language::French, "Les deux"},
        {"ONLY_EN", Language::French, "English only"}, // short line: French column lacks the row
        {"EMPTY_FR", Language::French, "Empty in French"}, // empty cell adds nothing
        {"EMPTY_FR", Language::German, "Leer"},
        {"NOWHERE", Language::German, "TRANSLATION MISSING: NOWHERE"},
        {"BOTH", Language::Russian, "LANGUAGE MISSING: Russian"},
        {"", Language::German, "TRANSLATION MISSING: "}, // rows with an empty key are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table.GetTranslation(c.key, c.language), c.expected);
    }
    // Of four rows only BOTH counts: ONLY_EN has no French cell, EMPTY_FR has an empty one, and
    // the last row has no key.
    EXPECT_EQ(table.FindContainer(Language::French)->Size(), 1u);
}

TEST(LocalizationTable, FirstLanguageWithAColumnIsTheFallback) {
    // Italian comes before Spanish in the language list and becomes the fallback. The line for A
    // is short, so its Spanish lookup returns "Ciao".
    const LocalizationTable table = Build("Key,IT,ES\nA,Ciao\nB,,Hola\n");
    EXPECT_EQ(table.GetTranslation("A", Language::Spanish), "Ciao");
    // The fallback goes one way. Italian is itself the first language here, so the Spanish "Hola"
    // is not used for its empty cell.
    EXPECT_EQ(table.GetTranslation("B", Language::Italian), "TRANSLATION MISSING: B");
}

TEST(LocalizationTable, RepeatedKeyKeepsTheFirstTranslationAndGoesOn) {
    IlvoTest::LogCapture log;
    const LocalizationTable table = Build("Key,EN,DE\n"
                                          "GREETING,Hello,Hallo\n"
                                          "GREETING,Howdy,\n"
                                          "AFTER,After,Danach\n");
    EXPECT_EQ(table.GetTranslation("GREETING", Language::English), "Hello");
    // The repeated row has an empty German cell, which must not erase the earlier "Hallo".
    EXPECT_EQ(table.GetTranslation("GREETING", Language::German), "Hallo");
    // The row after the repeated key is still read, so a duplicate does not end the setup.
    EXPECT_EQ(table.GetTranslation("AFTER", Language::German), "Danach");
    // Only the English column repeats the key; the empty German cell is no translation.
    ASSERT_EQ(log.Messages(Platform::LogType::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains("key 'GREETING' appears again in column EN at line 3", Platform::LogType::Warning));
}

TEST(LocalizationTable, TableWithoutKeyColumnGivesAnErrorAndNoContainers) {
    IlvoTest::LogCapture log;
    // Starts with a filled table, so the checks below show that a failed setup removes the old
    // containers and does not merely add none.
    LocalizationTable table = Build("Key,EN\nA,a\n");
    ASSERT_EQ(table.Containers().size(), 1u);
    CSVReader reader;
    reader.LoadFromString("Id,EN,DE\nA,a,b\n", "nokey.csv");
    EXPECT_FALSE(table.SetupLocalizations(reader));
    EXPECT_TRUE(table.Containers().empty());
    EXPECT_TRUE(log.Contains("'nokey.csv' has no \"Key\" column", Platform::LogType::Error));
    // With no containers, even English reports a missing language, since there is nothing to fall
    // back to.
    EXPECT_EQ(table.GetTranslation("A", Language::English), "LANGUAGE MISSING: English");
    EXPECT_TRUE(table.GetAvailableLanguages().empty());
}

// Every offered language finds its way back from its code and its language (a copied row with the
// wrong code or language breaks one of the look-ups), and the offered codes are exactly the
// columns of the game's own table, in its order: a language without texts, or texts no language
// reads, fail here.
TEST(LanguageTable, RowsRoundTripAndMatchTheGamesTable) {
    using namespace Tovanel::Framework;
    std::set<std::string_view> codes;
    std::set<Language> languages;
    std::string offered;
    for (const LanguageRow& row : LanguageTable()) {
        EXPECT_TRUE(codes.insert(row.code).second) << row.code << " offered twice";
        EXPECT_TRUE(languages.insert(row.language).second) << row.code << ": its language is offered twice";
        ASSERT_NE(FindLanguageByCode(row.code), nullptr) << row.code;
        EXPECT_EQ(FindLanguageByCode(row.code), &row) << row.code;
        EXPECT_EQ(FindLanguageRow(row.language), &row) << row.code;
        EXPECT_EQ(LanguageCode(row.language), row.code);
        EXPECT_EQ(FontSetFor(row.language), row.fontSet) << row.code;
        offered += "," + std::string(row.code);
    }
    std::ifstream csv(std::string(ILVO_CONTENT_DIR) + "/Localization.csv");
    std::string header;
    ASSERT_TRUE(std::getline(csv, header));
    if (!header.empty() && header.back() == '\r') header.pop_back();
    EXPECT_EQ(header, "Key" + offered);

    // Codes are matched exactly, and a language the game does not offer falls back to English.
    EXPECT_EQ(FindLanguageByCode("jp"), nullptr);
    EXPECT_EQ(FindLanguageRow(Language::Korean), nullptr);
    EXPECT_EQ(LanguageCode(Language::Korean), "EN");
    EXPECT_EQ(FontSetFor(Language::Chinese), FontSetKind::Latin);
}

TEST(LocalizationTable, ShortAndEmptyLinesDoNotShiftLaterTranslations) {
    // Indexing the columns by row would hand "Zwei" to key C after the short and the empty line.
    const LocalizationTable table = Build("Key,EN,DE\n"
                                          "A,One,Eins\n"
                                          "B,Two\n"
                                          "\n"
                                          "C,Three,Drei\n"
                                          "D,Four,Vier\n");
    // B has no German cell, so the English text is returned and not the next German one.
    EXPECT_EQ(table.GetTranslation("B", Language::German), "Two");
    EXPECT_EQ(table.GetTranslation("C", Language::German), "Drei");
    EXPECT_EQ(table.GetTranslation("D", Language::German), "Vier");
    EXPECT_EQ(table.GetTranslation("D", Language::English), "Four");
    // A, C and D have German cells. B lacks one and the empty line has no key, so neither adds an
    // entry.
    EXPECT_EQ(table.FindContainer(Language::German)->Size(), 3u);
}
