/*
 * Checks the log's file output: folding of repeated lines, buffering by severity and rotation at a
 * size limit. The log's settings are static and shared by the whole process, so the fixture
 * redirects them for each test and puts the defaults back. A test sets the file, writes lines and
 * calls Flush before reading wherever buffered lines or an open repeat count matter.
 */
#include "platform/services/Log.h"

#include "ServicesTestFolder.h"
#include "platform/services/AtomicFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Platform;

namespace {

// A missing file becomes a marker text, so it shows up in the failed comparison.
std::string ReadText(const std::filesystem::path& file) {
    std::string error;
    return ReadWholeFile(file, error).value_or("<missing>");
}

// Points the log at a file of the test's own folder and restores the defaults afterwards.
class LogFile : public ::testing::Test {
protected:
    // `path` is built from `dir`, so `dir` has to stay declared before it.
    LogFile() : dir(IlvoTest::FreshServicesFolder()), path(dir / "log.txt") {
        Log::SetStderrEnabled(false);
        Log::Flush();
    }
    ~LogFile() override {
        (void)Log::SetFileSink({});
        Log::SetMaxFileBytes(Log::kMaxFileBytes);
        Log::SetStderrEnabled(true);
    }
    std::filesystem::path dir;
    std::filesystem::path path;
};

} // namespace

TEST_F(LogFile, RepeatedLinesAreWrittenOnceWithACountAndListenersHearEveryOne) {
    ASSERT_TRUE(Log::SetFileSink(path));
    IlvoTest::LogCapture log;
    // 500 equal lines become one line and a count of 499, written when a different line arrives.
    // The last pair has no line after it, so Flush writes its count of 1. Listeners hear 500 + 2 =
    // 502 info lines.
    for (int i = 0; i < 500; ++i) Log::Info("piece waits over another collider");
    Log::Warning("something else");
    Log::Info("piece waits over another collider");
    Log::Info("piece waits over another collider");
    Log::Flush();
    EXPECT_EQ(ReadText(path), "[info] piece waits over another collider\n"
                              "[info] (the line above was repeated 499 more times)\n"
                              "[warning] something else\n"
                              "[info] piece waits over another collider\n"
                              "[info] (the line above was repeated 1 more times)\n");
    EXPECT_EQ(log.Count(LogType::Info), 502);
}

TEST_F(LogFile, InfoLinesAreBufferedAndWarningsAndErrorsReachTheFileAtOnce) {
    ASSERT_TRUE(Log::SetFileSink(path));
    Log::Info("first");
    EXPECT_EQ(ReadText(path), "") << "an info line alone is not flushed";
    // The error takes the waiting info line to the file with it, and the order is kept.
    Log::Error("broken");
    EXPECT_EQ(ReadText(path), "[info] first\n[error] broken\n");
}

TEST_F(LogFile, TheFileIsRotatedAtItsCapAndAFullFileOfAnEarlierRunStartsAFreshOne) {
    const std::filesystem::path older = dir / "log.1.txt";
    // The limit is set before the file is opened, so the 151 bytes left there are already over it
    // and are moved aside at once.
    Log::SetMaxFileBytes(100);
    {
        // Left over from an earlier run and already full.
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(path, std::string(150, 'x') + "\n", error)) << error;
    }
    ASSERT_TRUE(Log::SetFileSink(path));
    EXPECT_EQ(ReadText(older), std::string(150, 'x') + "\n");
    // A line takes 17 or 18 bytes with its newline, 530 in all, so at most five fit under the
    // limit and the file is rotated several times.
    for (int i = 0; i < 30; ++i) Log::Warning("line " + std::to_string(i));
    Log::Flush();
    EXPECT_LE(std::filesystem::file_size(path), 100u);
    EXPECT_LE(std::filesystem::file_size(older), 100u);
    EXPECT_NE(ReadText(path).find("[warning] line 29\n"), std::string::npos);
    // Only one older file is kept: it is replaced, not rotated in its turn.
    EXPECT_FALSE(std::filesystem::exists(dir / "log.1.1.txt"));
}
