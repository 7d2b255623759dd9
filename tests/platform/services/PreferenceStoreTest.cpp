#include "platform/services/PreferenceStore.h"

#include "ServicesTestFolder.h"
#include "platform/services/AtomicFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

using namespace Platform;
using IlvoTest::LogCapture;

namespace {

// Binary mode keeps the bytes as given, and the temporary stream is closed at the end of the
// statement, so the file is complete before the store opens it.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The error text becomes part of the result, so a failed comparison also says why the file could
// not be read.
std::string ReadText(const std::filesystem::path& file) {
    std::string error;
    return ReadWholeFile(file, error).value_or("<unreadable: " + error + ">");
}

} // namespace

TEST(PreferenceStore, ValuesSurviveARestartWithTheirTypes) {
    auto dir = IlvoTest::FreshServicesFolder();
    {
        PreferenceStore prefs(dir);
        prefs.SetInt("NotificationNumber", -42);
        prefs.SetInt("big", std::numeric_limits<int>::max());
        prefs.SetFloat("MusicVolume", 0.1f);
        prefs.SetFloat("whole", 3.0f);
        prefs.SetString("languagePref", "DE");
        prefs.SetString("unicode", "\xE4\xB8\xAD\xE6\x96\x87 \"quoted\"\n");
        prefs.SetString("empty", "");
        prefs.SetInt("changed", 1);
        // The second set replaces the type along with the value: no trace of the integer 1 may
        // remain.
        prefs.SetString("changed", "now a string");
        // No Save(): every set is already on disk.
    }
    PreferenceStore reloaded(dir);
    EXPECT_EQ(reloaded.GetInt("NotificationNumber"), -42);
    EXPECT_EQ(reloaded.GetInt("big"), std::numeric_limits<int>::max());
    EXPECT_EQ(reloaded.GetFloat("MusicVolume"), 0.1f); // exact: stored in shortest round-trip form
    EXPECT_EQ(reloaded.GetFloat("whole", -1.0f), 3.0f);
    EXPECT_EQ(reloaded.GetInt("whole", -1), -1) << "a whole float stays a float";
    EXPECT_EQ(reloaded.GetString("languagePref"), "DE");
    EXPECT_EQ(reloaded.GetString("unicode"), "\xE4\xB8\xAD\xE6\x96\x87 \"quoted\"\n");
    EXPECT_TRUE(reloaded.HasKey("empty"));
    EXPECT_EQ(reloaded.GetString("changed"), "now a string");
    // The key holds a string now, so the caller's default of 7 comes back, neither the old 1 nor a
    // conversion.
    EXPECT_EQ(reloaded.GetInt("changed", 7), 7);
    EXPECT_NE(ReadText(reloaded.FilePath()).find("\"MusicVolume\": 0.1"), std::string::npos);
}

TEST(PreferenceStore, GettersOfAnotherTypeGiveTheDefault) {
    PreferenceStore prefs(IlvoTest::FreshServicesFolder());
    prefs.SetInt("i", 5);
    prefs.SetFloat("f", 2.5f);
    prefs.SetString("s", "12");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults: -1, -1.5, "def".
    for (const Case& c : {Case{"i", 5, -1.5f, "def"}, Case{"f", -1, 2.5f, "def"}, Case{"s", -1, -1.5f, "12"},
                          Case{"missing", -1, -1.5f, "def"}}) {
        EXPECT_EQ(prefs.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(prefs.GetFloat(c.key, -1.5f), c.asFloat) << c.key;
        EXPECT_EQ(prefs.GetString(c.key, "def"), c.asString) << c.key;
    }
    EXPECT_TRUE(prefs.HasKey("f"));
    EXPECT_FALSE(prefs.HasKey("missing"));
    EXPECT_FALSE(prefs.HasKey("I")) << "keys are case-sensitive";
}

TEST(PreferenceStore, DeletesAreWrittenThrough) {
    auto dir = IlvoTest::FreshServicesFolder();
    {
        PreferenceStore prefs(dir);
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.DeleteKey("a");
        // Deleting a key that does not exist is allowed and leaves the others alone.
        prefs.DeleteKey("never there");
    }
    {
        PreferenceStore prefs(dir);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 2);
        prefs.DeleteAll();
    }
    // DeleteAll was not followed by Save, so a new store finds the key gone only if the deletion
    // itself was written.
    EXPECT_FALSE(PreferenceStore(dir).HasKey("b"));
}

TEST(PreferenceStore, WritesAreAtomicAndObserved) {
    auto dir = IlvoTest::FreshServicesFolder();
    PreferenceStore prefs(dir);
    std::vector<std::pair<std::string, std::string>> writes;
    // The observer gets the value as text whatever its type, and the id is kept to remove it again
    // further down.
    std::uint64_t id =
        prefs.AddWriteObserver([&](const std::string& k, const std::string& v) { writes.emplace_back(k, v); });
    prefs.SetInt("n", 3);
    prefs.SetFloat("v", 0.75f);
    prefs.SetString("s", "EN");
    EXPECT_EQ(writes, (std::vector<std::pair<std::string, std::string>>{{"n", "3"}, {"v", "0.75"}, {"s", "EN"}}));
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.json.tmp"));

    // A write that fails half-way (full disk, crash) leaves the previous file whole.
    std::string before = ReadText(prefs.FilePath());
    {
        LogCapture log;
        // The hook is given the number of bytes written so far and returns whether to go on, so
        // this write breaks off once eight bytes are out.
        SetAtomicWriteFaultForTesting([](std::size_t written) { return written < 8; });
        prefs.SetString("s", "JP");
        prefs.SetString("s", "FR");
        SetAtomicWriteFaultForTesting(nullptr);
        EXPECT_EQ(log.Count(LogType::Warning), 1) << "one warning per run of failures";
        EXPECT_TRUE(log.Contains("Preferences: cannot save " + prefs.FilePath().string(), LogType::Warning));
    }
    EXPECT_EQ(ReadText(prefs.FilePath()), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.json.tmp"));
    EXPECT_EQ(prefs.GetString("s"), "FR") << "the value lives on in memory";
    // With the fault lifted, Save brings the file up to the value that had lived only in memory.
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(PreferenceStore(dir).GetString("s"), "FR");

    // Setting the value a key already holds is reported but costs no disk write.
    int diskWrites = 0;
    // The hook lets the writes through and counts only the calls at offset zero, one for each file
    // write.
    SetAtomicWriteFaultForTesting([&](std::size_t written) {
        diskWrites += written == 0;
        return true;
    });
    prefs.SetString("s", "FR");
    prefs.SetInt("n", 3);
    EXPECT_EQ(diskWrites, 0);
    prefs.SetFloat("n", 3.0f); // same number, another type: a change
    EXPECT_EQ(diskWrites, 1);
    SetAtomicWriteFaultForTesting(nullptr);
    // Three sets at the start, two whose write failed and three just now make eight: observers
    // also hear of sets that did not reach the disk or changed nothing.
    EXPECT_EQ(writes.size(), 8u);

    prefs.RemoveWriteObserver(id);
    prefs.SetInt("n", 4);
    EXPECT_EQ(writes.size(), 8u);
}

TEST(PreferenceStore, DamagedFileIsSetAsideAndDefaultsAreUsed) {
    struct Case {
        std::string content;
        const char* problem;
    };
    const std::string millionDeep =
        "{\"MusicVolume\": " + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
    for (const Case& c :
         {Case{millionDeep, "is damaged: arrays and objects nest deeper than 64 levels"},
          Case{"{\"MusicVolume\": 0.5,", "is damaged: parse error at line 1, column 21"},
          Case{"", "is damaged: parse error"}, Case{"[1, 2]", "the top level is array, expected an object"},
          Case{"\x89PNG\r\n", "is damaged: parse error at line 1, column 1"},
          Case{"{\"MusicVolume\": 1e400}", "is damaged: number overflow parsing '1e400'"}}) {
        SCOPED_TRACE(c.content.substr(0, 40));
        auto dir = IlvoTest::FreshServicesFolder();
        auto file = dir / "preferences.json";
        auto aside = dir / "preferences.json.damaged";
        WriteText(file, c.content);
        LogCapture log;
        PreferenceStore prefs(dir);
        ASSERT_EQ(log.Count(LogType::Warning), 1);
        EXPECT_TRUE(log.Contains(file.string(), LogType::Warning));
        EXPECT_TRUE(log.Contains(c.problem, LogType::Warning)) << log.Messages(LogType::Warning)[0];
        EXPECT_TRUE(log.Contains("moved it to " + aside.string(), LogType::Warning));
        EXPECT_FALSE(prefs.HasKey("MusicVolume"));
        EXPECT_EQ(ReadText(aside), c.content) << "the damaged file is kept beside";

        prefs.SetFloat("VocalsVolume", 0.25f);
        EXPECT_EQ(ReadText(file), "{\n  \"VocalsVolume\": 0.25\n}\n");
        EXPECT_EQ(PreferenceStore(dir).GetFloat("VocalsVolume"), 0.25f);
        EXPECT_EQ(ReadText(aside), c.content);
        EXPECT_EQ(log.Count(LogType::Warning), 1);
    }
}

TEST(PreferenceStore, AFileThatCannotBeReadIsNotOverwrittenUntilItReadsAgain) {
    auto dir = IlvoTest::FreshServicesFolder();
    auto file = dir / "preferences.json";
    WriteText(file, R"({"MusicVolume": 0.5, "Language": "de"})");
    // The hook returns the error to report, or an empty text for no fault; only the preferences
    // file is affected.
    SetReadFaultForTesting([&](const std::filesystem::path& p) { return p == file ? "Input/output error" : ""; });
    LogCapture log;
    PreferenceStore prefs(dir);
    EXPECT_TRUE(log.Contains("cannot read " + file.string(), LogType::Warning));
    EXPECT_FALSE(prefs.HasKey("MusicVolume"));
    // Writing now would replace the file with this one key and lose MusicVolume, so the change has
    // to wait in memory.
    prefs.SetString("Language", "fr");
    // A file that cannot be read is not known to be damaged, so it stays where it is.
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.json.damaged"));
    EXPECT_EQ(prefs.GetString("Language"), "fr") << "kept in memory";

    SetReadFaultForTesting(nullptr);
    EXPECT_EQ(ReadText(file), R"({"MusicVolume": 0.5, "Language": "de"})") << "untouched while unreadable";
    // The first set after the fault joins both sides: MusicVolume comes from the file, Language
    // from the earlier change in memory, and Quality from this call.
    prefs.SetInt("Quality", 2);
    PreferenceStore reloaded(dir);
    EXPECT_EQ(reloaded.GetFloat("MusicVolume"), 0.5f) << "the file's settings come back";
    EXPECT_EQ(reloaded.GetString("Language"), "fr") << "the session's change wins";
    EXPECT_EQ(reloaded.GetInt("Quality"), 2);
}

TEST(PreferenceStore, UnsupportedEntriesAreSkippedAndTheRestKept) {
    auto dir = IlvoTest::FreshServicesFolder();
    // 4294967296 is 2^32 and -2147483649 is one below the smallest 32-bit integer. 1e300 is a
    // valid double but far beyond a float's limit of about 3.4e38.
    WriteText(dir / "preferences.json",
              R"({"ok": 1, "flag": true, "list": [1], "huge": 4294967296, "tiny": -2147483649, "far": 1e300,)"
              R"( "a/b": null, "name": "x"})");
    LogCapture log;
    PreferenceStore prefs(dir);
    EXPECT_EQ(prefs.GetInt("ok"), 1);
    EXPECT_EQ(prefs.GetString("name"), "x");
    for (const char* key : {"flag", "list", "huge", "tiny", "far", "a/b"}) EXPECT_FALSE(prefs.HasKey(key)) << key;
    auto warnings = log.Messages(LogType::Warning);
    // One warning for each of the six skipped keys.
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_TRUE(log.Contains(": /flag: expected a number or a string, found boolean", LogType::Warning));
    EXPECT_TRUE(log.Contains(": /huge: integer 4294967296 does not fit in 32 bits", LogType::Warning));
    // In a JSON Pointer a slash inside a key is written as ~1, so the key "a/b" appears as /a~1b
    // and not as two levels.
    EXPECT_TRUE(log.Contains(": /a~1b: expected a number or a string, found null", LogType::Warning));
}

TEST(PreferenceStore, UnreadableFileAndNonFiniteFloats) {
    auto dir = IlvoTest::FreshServicesFolder();
    // A folder under the file's name makes the read fail without any hook.
    std::filesystem::create_directory(dir / "preferences.json"); // a folder where the file should be
    LogCapture log;
    PreferenceStore prefs(dir);
    EXPECT_TRUE(log.Contains("Preferences: cannot read " + (dir / "preferences.json").string(), LogType::Warning));
    EXPECT_FALSE(prefs.Save()) << "the folder cannot be replaced by a file";

    PreferenceStore ok(IlvoTest::FreshServicesFolder());
    ok.SetFloat("v", 0.5f);
    // Cleared so that the count below covers only the two refused values.
    log.Clear();
    // JSON has no form for NaN or infinity, so such a value is refused with a warning and the
    // earlier 0.5 stays.
    ok.SetFloat("v", std::numeric_limits<float>::quiet_NaN());
    ok.SetFloat("v", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count(LogType::Warning), 2);
    EXPECT_EQ(ok.GetFloat("v"), 0.5f);
}

TEST(PreferenceStore, TwoInstancesOnOneFolderKeepEachOthersChangesAndTheLaterChangeWins) {
    auto dir = IlvoTest::FreshServicesFolder();
    PreferenceStore first(dir);
    PreferenceStore second(dir);
    first.SetFloat("MusicVolume", 0.5f);
    second.SetString("languagePref", "DE");
    EXPECT_FLOAT_EQ(second.GetFloat("MusicVolume"), 0.5f) << "read back with the second store's write";
    second.SetFloat("MusicVolume", 0.2f);
    first.SetString("languagePref", "FR"); // must not write its older volume back
    first.DeleteKey("unknown");
    second.DeleteKey("languagePref");
    first.SetInt("NotificationIdentifier", 7);

    PreferenceStore reloaded(dir);
    EXPECT_FLOAT_EQ(reloaded.GetFloat("MusicVolume"), 0.2f);
    EXPECT_FALSE(reloaded.HasKey("languagePref")) << "the later deletion wins";
    EXPECT_EQ(reloaded.GetInt("NotificationIdentifier"), 7);

    second.DeleteAll(); // a reset of every setting is written as it is
    EXPECT_FALSE(PreferenceStore(dir).HasKey("NotificationIdentifier"));
}
