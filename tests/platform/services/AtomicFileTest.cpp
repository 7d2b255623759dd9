/*
 * Checks that WriteFileAtomic either replaces a file completely or leaves the old one as it was.
 * Data goes to a neighbour with ".tmp" added to its name, which then takes the target's place, and
 * no such file may remain afterwards. A hook that the writer calls with the number of bytes
 * written lets a test break the write at a chosen point.
 */
#include "platform/services/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Platform;

namespace {
std::filesystem::path TempDir(const char* name) {
    // The process id keeps test runs at the same time apart, and whatever an earlier run left
    // under the same name is removed first.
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
    // Short text after 10000 bytes: if the old file were overwritten in place without being cut,
    // its tail would still be there.
    ASSERT_TRUE(WriteFileAtomic(dir / "a.txt", "short", error)) << error;
    EXPECT_EQ(ReadWholeFile(dir / "a.txt", error).value(), "short");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.txt.tmp"));
}

TEST(AtomicFile, InterruptedWriteKeepsTheOldFile) {
    auto dir = TempDir("atomic_fault");
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(dir / "save", "old progress", error));
    for (std::size_t failAt :
         {std::size_t{0}, std::size_t{4096}, std::size_t{9000}} /* before, midway, before the flush */) {
        // The write goes on while the hook returns true. With 0 it fails at the first call, with
        // 4096 once that many bytes are out, and with 9000 after the whole text, since 9000 < 9000
        // is false.
        SetAtomicWriteFaultForTesting([failAt](std::size_t written) { return written < failAt; });
        EXPECT_FALSE(WriteFileAtomic(dir / "save", std::string(9000, 'n'), error)) << failAt;
        EXPECT_NE(error.find("injected"), std::string::npos);
        SetAtomicWriteFaultForTesting(nullptr);
        EXPECT_EQ(ReadWholeFile(dir / "save", error).value(), "old progress");
        EXPECT_FALSE(std::filesystem::exists(dir / "save.tmp"));
    }
}

TEST(AtomicFile, UnwritableFolderIsAnErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomic("/nonexistent-folder/x/save", "data", error));
    // The error names the temporary file, because that is the one that could not be opened.
    EXPECT_NE(error.find("/nonexistent-folder/x/save.tmp"), std::string::npos);
    EXPECT_FALSE(ReadWholeFile("/nonexistent-folder/x/save", error).has_value());
}
