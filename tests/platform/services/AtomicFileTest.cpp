/*
 * Checks that WriteFileAtomic leaves a reader with either the old content or the new, whole, and
 * no temporary beside it. The results are read back through ReadWholeFile from a folder made fresh
 * for each test that needs one. Two tests step into a running write through a hook that gets the
 * count of bytes written so far and stops the write by returning false. The hook stays set until
 * it is replaced, so each test clears it before the locals it captured go away.
 */
#include "platform/services/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <unistd.h>

using namespace Platform;

namespace {
std::filesystem::path TempDir(const char* name) {
    // The process id keeps two runs at the same time apart, and the name keeps the tests of one
    // run apart.
    auto dir = std::filesystem::temp_directory_path() / ("ilvo_" + std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

TEST(AtomicFile, ReplacesContentAndLeavesNoTemporary) {
    auto dir = TempDir("atomic");
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(dir / "a.txt", std::string(10000, 'x'), error)) << error;
    ASSERT_TRUE(WriteFileAtomic(dir / "a.txt", "short", error)) << error;
    EXPECT_EQ(ReadWholeFile(dir / "a.txt", error).value(), "short");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file is left";
}

TEST(AtomicFile, TwoWritersOfOneFileAtOnceBothSucceed) {
    // Another instance writes the same file while this write is halfway: each has a temporary
    // file of its own, so neither truncates or steals the other's.
    auto dir = TempDir("atomic_two");
    std::string error;
    bool nested = false;
    bool otherWrote = false;
    SetAtomicWriteFaultForTesting([&](std::size_t written) {
        if (written == 4096 && !nested) {
            // Set before the inner write, because that write goes through this same hook and must
            // not start another one.
            nested = true;
            std::string otherError;
            otherWrote = WriteFileAtomic(dir / "shared", "the other instance", otherError);
        }
        return true;
    });
    const std::string mine(9000, 'm');
    EXPECT_TRUE(WriteFileAtomic(dir / "shared", mine, error)) << error;
    SetAtomicWriteFaultForTesting(nullptr);
    EXPECT_TRUE(otherWrote);
    EXPECT_EQ(ReadWholeFile(dir / "shared", error).value(), mine) << "the later rename wins, whole";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(AtomicFile, AFolderRemovedSinceIsMadeAgain) {
    auto dir = TempDir("atomic_gone");
    std::filesystem::remove_all(dir);
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(dir / "save", "progress", error)) << error;
    EXPECT_EQ(ReadWholeFile(dir / "save", error).value(), "progress");
}

TEST(AtomicFile, InterruptedWriteKeepsTheOldFile) {
    auto dir = TempDir("atomic_fault");
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(dir / "save", "old progress", error));
    for (std::size_t failAt :
         {std::size_t{0}, std::size_t{4096}, std::size_t{9000}} /* before, midway, before the flush */) {
        // With 9000 bytes to write, 0 stops at the first call, 4096 lets the start pass and stops
        // midway, and 9000 stops once the last byte is written but the file is not yet in place.
        SetAtomicWriteFaultForTesting([failAt](std::size_t written) { return written < failAt; });
        EXPECT_FALSE(WriteFileAtomic(dir / "save", std::string(9000, 'n'), error)) << failAt;
        EXPECT_NE(error.find("injected"), std::string::npos);
        SetAtomicWriteFaultForTesting(nullptr);
        EXPECT_EQ(ReadWholeFile(dir / "save", error).value(), "old progress");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file is left";
    }
}

TEST(AtomicFile, UnwritableFolderIsAnErrorNotACrash) {
    std::string error;
    // A folder that cannot be made (its parent is a file) is an error naming the file.
    EXPECT_FALSE(WriteFileAtomic("/dev/null/x/save", "data", error));
    EXPECT_NE(error.find("/dev/null/x/save.tmp"), std::string::npos) << error;
    EXPECT_FALSE(ReadWholeFile("/dev/null/x/save", error).has_value());
}
