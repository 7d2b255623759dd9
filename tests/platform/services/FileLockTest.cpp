#include "platform/services/FileLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Platform;

TEST(FileLock, OneHolderAtATimeAndAMissingFolderIsMadeAgain) {
    auto dir = std::filesystem::temp_directory_path() / ("ilvo_lock" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string error;
    {
        std::optional<FileLock> held = FileLock::Acquire(dir / "save.dat", error);
        ASSERT_TRUE(held.has_value()) << error;
        EXPECT_TRUE(std::filesystem::exists(dir / "save.dat.lock"));
        // A second open of the lock file stands for another instance of the game.
        EXPECT_FALSE(FileLock::Acquire(dir / "save.dat", error, std::chrono::milliseconds(0)).has_value());
        EXPECT_NE(error.find("save.dat.lock is held by another instance"), std::string::npos) << error;
        std::optional<FileLock> moved = std::move(held);
        EXPECT_FALSE(FileLock::Acquire(dir / "save.dat", error, std::chrono::milliseconds(0)).has_value());
    }
    EXPECT_TRUE(FileLock::Acquire(dir / "save.dat", error, std::chrono::milliseconds(0)).has_value()) << error;
    std::filesystem::remove_all(dir);
}
