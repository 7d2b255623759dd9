/*
 * Checks how the folder for saved data is picked and what happens when it can't be used.
 * ChoosePath decides from the values passed to it, while Resolve reads the environment variable,
 * creates the folder and tests whether it can be written to. A bad folder is reported with a
 * warning and IsWritable, and its path stays usable by the preference store and the analytics,
 * which then warn for themselves and carry on.
 */
#include "platform/services/DataFolder.h"

#include "ServicesTestFolder.h"
#include "platform/services/Analytics.h"
#include "platform/services/PreferenceStore.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;
using IlvoTest::LogCapture;

// The first choice that isn't empty wins. An unset variable (null) and an empty one both fall
// through to the platform's folder, and "ilvo-data" is the last resort.
TEST(DataFolder, FlagBeatsEnvironmentBeatsPlatformDefault) {
    struct Case {
        std::optional<std::filesystem::path> flag;
        const char* env;
        std::filesystem::path platform;
        std::filesystem::path expected;
    };
    for (const Case& c : {
             Case{"/flag", "/env", "/pref", "/flag"}, Case{std::nullopt, "/env", "/pref", "/env"},
             Case{std::filesystem::path(), "/env", "/pref", "/env"}, // an empty --data-dir is no choice
             Case{std::nullopt, "", "/pref", "/pref"}, Case{std::nullopt, nullptr, "/pref", "/pref"},
             Case{std::nullopt, nullptr, "", "ilvo-data"}, // no per-user folder at all
         }) {
        EXPECT_EQ(DataFolder::ChoosePath(c.flag, c.env, c.platform), c.expected) << c.expected;
    }
}

TEST(DataFolder, ResolveUsesTheEnvironmentAndCreatesTheFolder) {
    // Neither "nested" nor "data" exists yet, so Resolve has to create more than one level.
    auto target = IlvoTest::FreshServicesFolder() / "nested" / "data";
    ::setenv(DataFolder::kEnvironmentVariable, target.c_str(), 1);
    DataFolder fromEnv = DataFolder::Resolve(std::nullopt);
    auto flagTarget = target.parent_path() / "flag";
    // The variable is still set here, so getting the flag's folder shows that the flag wins in
    // Resolve as well.
    DataFolder fromFlag = DataFolder::Resolve(flagTarget);
    ::unsetenv(DataFolder::kEnvironmentVariable);

    EXPECT_EQ(fromEnv.Path(), target);
    EXPECT_TRUE(fromEnv.IsWritable());
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(fromEnv.FilePath("save.dat"), target / "save.dat");
    EXPECT_EQ(fromFlag.Path(), flagTarget);
    EXPECT_TRUE(std::filesystem::is_empty(target)) << "the write check leaves nothing behind";
}

TEST(DataFolder, UnwritableFolderIsAWarningAndWritersFailSoftly) {
    auto root = IlvoTest::FreshServicesFolder();
    std::ofstream(root / "blocker") << "a file where a folder should be";
    struct Case {
        std::filesystem::path folder;
        const char* problem;
    };
    // The first folder is itself a file, the second lies below one. Each is a different failure
    // with its own wording, and neither depends on file permissions, so the test also holds for a
    // user who may write anywhere.
    for (const Case& c : {Case{root / "blocker", "it exists but is not a folder"},
                          Case{root / "blocker" / "data", "cannot create it: Not a directory"}}) {
        LogCapture log;
        DataFolder folder(c.folder);
        EXPECT_FALSE(folder.IsWritable());
        // Must be an ASSERT, since the message below takes element 0 of the warnings.
        ASSERT_EQ(log.Count(LogType::Warning), 1);
        EXPECT_TRUE(
            log.Contains("Data folder " + c.folder.string() + " is not writable (" + c.problem + ")", LogType::Warning))
            << log.Messages(LogType::Warning)[0];

        // The writers into it warn and carry on; values still work for the session.
        PreferenceStore prefs(folder.Path());
        prefs.SetInt("MusicVolume", 3);
        // The failed save doesn't undo the change: the value is kept in memory.
        EXPECT_EQ(prefs.GetInt("MusicVolume"), 3);
        Analytics analytics(folder.Path());
        analytics.CustomEvent("LevelTime", {{"level", 1}});
        analytics.CustomEvent("LevelTime", {{"level", 2}});
        EXPECT_TRUE(log.Contains("Preferences: cannot save", LogType::Warning));
        EXPECT_TRUE(log.Contains("Analytics: cannot write", LogType::Warning));
        // One warning each from the folder, the preferences and the analytics. Two events were
        // sent, so the analytics warn about the first failed write and don't repeat it for the
        // next.
        EXPECT_EQ(log.Count(LogType::Warning), 3);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "blocker")) << "the blocking file is untouched";
}
