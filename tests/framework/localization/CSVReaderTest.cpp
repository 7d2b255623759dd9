/*
 * Loads small tables into a CSVReader from a string, a file or a resource callback and compares
 * the result with tables worked out by hand. AllColumns turns a reader into a map so that a whole
 * table compares in one step, and WriteTemp puts exact bytes on disk for the loads that decode
 * files. Tests that look at warnings or errors create their LogCapture before the load, because
 * the load writes the messages. Where one reader is loaded several times, the test relies on a new
 * load replacing the old table.
 */
#include "framework/localization/CSVReader.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using Tovanel::Framework::CSVReader;
using Columns = std::map<std::string, std::vector<std::string>>;

namespace {

// GetColumn must find every name that Headers lists, because its result is dereferenced unchecked.
// The map sorts by name, so tests that care about column order compare Headers as well.
Columns AllColumns(const CSVReader& reader) {
    Columns columns;
    for (const std::string& name : reader.Headers()) {
        columns[name] = *reader.GetColumn(name);
    }
    return columns;
}

// The process id in the directory name keeps test processes that run at the same time out of each
// other's files.
std::filesystem::path WriteTemp(const std::string& name, const std::string& bytes) {
    const auto dir = std::filesystem::temp_directory_path() / ("ilvo_csv_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    // Binary mode keeps byte order marks and line ends as given. The stream is a temporary, so it
    // is flushed and closed at the end of this statement, before a caller opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

struct ParseCase {
    const char* what;
    std::string text;
    std::vector<std::string> headers;
    Columns columns;
    // Data rows without the header. A column may hold fewer entries, since a short line adds
    // nothing to the columns it does not reach.
    int length;
};

} // namespace

TEST(CSVReader, ParsesByTheTableRules) {
    // Columns are packed: in the short line case "A,1" gives DE nothing, so DE holds just "zwei"
    // at index 0 although that text stands in row 1.
    const std::vector<ParseCase> cases = {
        {"two lines", "Key,EN\nHELLO,Hello\n", {"Key", "EN"}, {{"Key", {"HELLO"}}, {"EN", {"Hello"}}}, 1},
        {"quoted comma, line feed and doubled quote",
         "Key,EN\nA,\"x, y\nsaid \"\"hi\"\"\"\n",
         {"Key", "EN"},
         {{"Key", {"A"}}, {"EN", {"x, y\nsaid \"hi\""}}},
         1},
        {"CRLF line ends",
         "Key,EN\r\nHELLO,Hello\r\nA,\"x, y\r\nz\"\r\n",
         {"Key", "EN"},
         {{"Key", {"HELLO", "A"}}, {"EN", {"Hello", "x, y\nz"}}},
         2},
        {"last line without line feed is kept",
         "Key,EN\nA,1\nB,2",
         {"Key", "EN"},
         {{"Key", {"A", "B"}}, {"EN", {"1", "2"}}},
         2},
        {"closing quote as last character ends the line",
         "Key,EN\nA,\"1\"",
         {"Key", "EN"},
         {{"Key", {"A"}}, {"EN", {"1"}}},
         1},
        {"comma as last character ends the line without an empty field",
         "Key,EN\nA,",
         {"Key", "EN"},
         {{"Key", {"A"}}, {"EN", {}}},
         1},
        {"opening quote as last character loses the line", "Key,EN\nA,\"", {"Key", "EN"}, {{"Key", {}}, {"EN", {}}}, 0},
        {"empty line fills the first column only",
         "Key,EN\nA,1\n\nB,2\n",
         {"Key", "EN"},
         {{"Key", {"A", "", "B"}}, {"EN", {"1", "2"}}},
         3},
        {"short line fills the first columns",
         "Key,EN,DE\nA,1\nB,2,zwei\n",
         {"Key", "EN", "DE"},
         {{"Key", {"A", "B"}}, {"EN", {"1", "2"}}, {"DE", {"zwei"}}},
         2},
        {"quote opening inside a field",
         "Key,EN\nA,ab\"c,d\"e\n",
         {"Key", "EN"},
         {{"Key", {"A"}}, {"EN", {"abc,de"}}},
         1},
        {"a lone doubled quote", "Key,EN\nA,\"\"\"\"\n", {"Key", "EN"}, {{"Key", {"A"}}, {"EN", {"\""}}}, 1},
        {"spaces are kept", "Key, EN \n A , b \n", {"Key", " EN "}, {{"Key", {" A "}}, {" EN ", {" b "}}}, 1},
        {"empty text", "", {}, {}, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSVReader reader;
        reader.LoadFromString(c.text);
        EXPECT_EQ(reader.Headers(), c.headers);
        EXPECT_EQ(AllColumns(reader), c.columns);
        EXPECT_EQ(reader.Length(), c.length);
    }
}

// GetColumn packs a column, while GetCell goes by row and gives null where a line did not reach
// the column. The rows are 0 for "A,1", 1 for the empty line and 2 for "C,3,drei".
TEST(CSVReader, GetCellKeepsARowTogetherAfterShortLines) {
    CSVReader reader;
    reader.LoadFromString("Key,EN,DE\nA,1\n\nC,3,drei\n");
    EXPECT_EQ(*reader.GetColumn("DE"), (std::vector<std::string>{"drei"}));
    EXPECT_EQ(reader.GetCell(0, "DE"), nullptr);
    EXPECT_EQ(reader.GetCell(1, "EN"), nullptr);
    // An empty line still has one field, its first, so Key is an empty string here and not null.
    EXPECT_EQ(*reader.GetCell(1, "Key"), "");
    EXPECT_EQ(*reader.GetCell(2, "EN"), "3");
    EXPECT_EQ(*reader.GetCell(2, "DE"), "drei");
    EXPECT_EQ(reader.GetCell(3, "Key"), nullptr);
    EXPECT_EQ(reader.GetCell(0, "FR"), nullptr);
}

TEST(CSVReader, SecondLoadReplacesTheTable) {
    CSVReader reader;
    reader.LoadFromString("Key,EN,DE\nA,1,eins\nB,2,zwei\n");
    reader.LoadFromString("Key,FR\nC,trois\n");
    EXPECT_EQ(reader.Headers(), (std::vector<std::string>{"Key", "FR"}));
    EXPECT_EQ(AllColumns(reader), (Columns{{"Key", {"C"}}, {"FR", {"trois"}}}));
    EXPECT_EQ(reader.GetColumn("EN"), nullptr);
    reader.LoadFromString("");
    EXPECT_TRUE(reader.Headers().empty());
    EXPECT_EQ(reader.Length(), 0);
}

// Fields keep their positions: "second" is the fourth field and is dropped with its column, while
// "eins" in the third still reaches DE.
TEST(CSVReader, RepeatedColumnNameKeepsTheFirstColumnAndWarns) {
    IlvoTest::LogCapture log;
    CSVReader reader;
    reader.LoadFromString("Key,EN,DE,EN\nA,first,eins,second\n", "dup.csv");
    EXPECT_EQ(reader.Headers(), (std::vector<std::string>{"Key", "EN", "DE"}));
    EXPECT_EQ(AllColumns(reader), (Columns{{"Key", {"A"}}, {"EN", {"first"}}, {"DE", {"eins"}}}));
    ASSERT_EQ(log.Count(Platform::LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("'EN' appears twice", Platform::LogType::Warning));
    EXPECT_TRUE(log.Contains("dup.csv", Platform::LogType::Warning));
}

TEST(CSVReader, LongLineDropsExtraFieldsAndNamesItsTextLine) {
    IlvoTest::LogCapture log;
    CSVReader reader;
    // The quoted line feed makes the second data row start on text line 4.
    reader.LoadFromString("Key,EN\nA,\"one\ntwo\"\nB,b,extra,more\nC,c\n", "long.csv");
    EXPECT_EQ(AllColumns(reader), (Columns{{"Key", {"A", "B", "C"}}, {"EN", {"one\ntwo", "b", "c"}}}));
    EXPECT_EQ(reader.LineOfRow(1), 4);
    ASSERT_EQ(log.Messages(Platform::LogType::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains("line 4 has 4 fields but the header has 2", Platform::LogType::Warning));
}

TEST(CSVReader, TextThatLosesLinesSaysWhereAndHowMany) {
    struct Case {
        const char* what;
        std::string text;
        int length;
        std::string warning; // empty: no warning at all
    };
    const std::vector<Case> cases = {
        {"cell left open swallows the keys after it", "Key,EN\nA,1\nB,\"two\nC,3\nD,4\n", 1,
         "quoted cell opened on line 3 is never closed; it swallows the rest of the text, so 3 keys are lost"},
        {"opening quote as last character", "Key,EN\nA,1\nB,\"", 1, "opened on line 3 is never closed"},
        // One closing quote missing on line 3: the quotes after it pair up wrongly until the last
        // one opens a cell near the end; the damage starts where the broken cell opens.
        {"closing quote missing in the middle",
         "Key,EN,DE\nA,\"1\",\"eins\"\nB,\"2,\"zwei\"\nC,\"3\",\"drei\"\nD,\"x\ny\",\"z\"\nE,\"5\",\"fünf\"\n", 2,
         "opened on line 3 is never closed; it swallows the rest of the text, so 4 keys are lost"},
        {"last line without line feed", "Key,EN\nA,1\nB,2", 2, ""},
        {"last line after a quoted line feed", "Key,EN\nA,\"1\n2\"\nB,2", 2, ""},
        {"complete table", "Key,EN\nA,1\nB,\"x\ny\"\n", 2, ""},
        {"closing quote as last character", "Key,EN\nA,\"1\"", 1, ""},
        {"comma as last character", "Key,EN\nA,", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IlvoTest::LogCapture log;
        CSVReader reader;
        reader.LoadFromString(c.text, "table.csv");
        EXPECT_EQ(reader.Length(), c.length);
        const auto warnings = log.Messages(Platform::LogType::Warning);
        if (c.warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            // ASSERT rather than EXPECT, because the checks below read the first entry.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings.front().find(c.warning), std::string::npos) << warnings.front();
            EXPECT_NE(warnings.front().find("table.csv"), std::string::npos) << warnings.front();
        }
    }
}

TEST(CSVReader, WideHeaderKeepsEveryColumnApart) {
    // A header far wider than any real table; every name is found again at its own place.
    constexpr int kColumns = 20000;
    std::string header;
    std::string row;
    for (int k = 0; k < kColumns; ++k) {
        header += (k ? "," : "") + std::string("C") + std::to_string(k);
        row += (k ? "," : "") + std::to_string(k);
    }
    CSVReader reader;
    reader.LoadFromString(header + "\n" + row + "\n");
    ASSERT_EQ(reader.ColumnCount(), kColumns);
    // The cell in column k holds k as text, so a name that leads to the wrong place shows up as a
    // wrong number.
    for (int k : {0, 1, 9999, kColumns - 1}) {
        EXPECT_EQ(reader.ColumnIndex("C" + std::to_string(k)), k);
        EXPECT_EQ(*reader.GetCell(0, "C" + std::to_string(k)), std::to_string(k));
    }
    EXPECT_EQ(reader.ColumnIndex("C" + std::to_string(kColumns)), -1);
}

TEST(CSVReader, FileDecodingHonoursByteOrderMarks) {
    // A hex escape runs on as long as hex digits follow. The mark can stand directly before "Key"
    // because K is not one; a name starting with a letter from A to F would be taken into the
    // escape.
    const std::string utf8Bom = "\xEF\xBB\xBFKey,RU\nHELLO,\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n";
    // "Key,JP\nA,日本\n" as UTF-16 little endian, then big endian.
    const std::u16string wide = u"Key,JP\nA,\u65E5\u672C\n";
    std::string le = "\xFF\xFE";
    std::string be = "\xFE\xFF";
    for (char16_t unit : wide) {
        // U+65E5 becomes the bytes E5 65 in little endian order and 65 E5 in big endian order.
        le += static_cast<char>(unit & 0xFF);
        le += static_cast<char>(unit >> 8);
        be += static_cast<char>(unit >> 8);
        be += static_cast<char>(unit & 0xFF);
    }
    IlvoTest::LogCapture log;
    CSVReader reader;
    ASSERT_TRUE(reader.LoadFromFile(WriteTemp("bom8.csv", utf8Bom)));
    EXPECT_EQ(AllColumns(reader), (Columns{{"Key", {"HELLO"}}, {"RU", {"Привет"}}}));
    for (const auto& [name, bytes] : {std::pair{"le.csv", le}, std::pair{"be.csv", be}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(reader.LoadFromFile(WriteTemp(name, bytes)));
        EXPECT_EQ(AllColumns(reader), (Columns{{"Key", {"A"}}, {"JP", {"日本"}}}));
    }
    EXPECT_EQ(log.Count(Platform::LogType::Warning), 0);
}

TEST(CSVReader, InvalidUtf8IsReplacedAndReportedWithItsLine) {
    IlvoTest::LogCapture log;
    CSVReader reader;
    // E9 announces a three-byte UTF-8 sequence, but a line feed follows it. The load still
    // succeeds, with U+FFFD (EF BF BD) in place of the stray byte.
    ASSERT_TRUE(reader.LoadFromFile(WriteTemp("bad.csv", "Key,EN\nA,ok\nB,caf\xE9\n")));
    EXPECT_EQ(*reader.GetColumn("EN"), (std::vector<std::string>{"ok", "caf\xEF\xBF\xBD"}));
    EXPECT_TRUE(log.Contains("invalid UTF-8 from line 3", Platform::LogType::Warning));
    EXPECT_TRUE(log.Contains("bad.csv", Platform::LogType::Warning));
}

TEST(CSVReader, MissingSourcesLogAnErrorAndLeaveAnEmptyTable) {
    IlvoTest::LogCapture log;
    // Knows one name and gives nullopt for any other. Its text starts with a byte order mark,
    // which must not end up in the first column's name.
    CSVReader reader([](std::string_view name) -> std::optional<std::string> {
        if (name == "Localization") return std::string("\xEF\xBB\xBFKey,EN\nA,a\n");
        return std::nullopt;
    });
    ASSERT_TRUE(reader.LoadFromResources("Localization"));
    EXPECT_EQ(AllColumns(reader), (Columns{{"Key", {"A"}}, {"EN", {"a"}}}));
    EXPECT_EQ(reader.SourceName(), "Localization");

    EXPECT_FALSE(reader.LoadFromResources("Nope"));
    EXPECT_TRUE(reader.Headers().empty());
    EXPECT_TRUE(log.Contains("no packaged text resource named 'Nope'", Platform::LogType::Error));

    // Fills the reader again, so that the empty headers below come from the failed file load and
    // not from the failed resource load before it.
    reader.LoadFromString("Key\nA\n");
    EXPECT_FALSE(reader.LoadFromFile("/nonexistent/dir/table.csv"));
    EXPECT_TRUE(reader.Headers().empty());
    EXPECT_TRUE(log.Contains("/nonexistent/dir/table.csv", Platform::LogType::Error));

    EXPECT_FALSE(CSVReader().LoadFromResources("Localization")); // no resource source at all
}
