#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace IlvoTest {

/// A fresh, empty folder named after the running test, under one folder per test process
/// that is removed when the process ends.
inline std::filesystem::path FreshServicesFolder() {
    struct Root {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ilvo_services_test_" + std::to_string(::getpid()));
        ~Root() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Root root;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    static int counter = 0;
    auto dir =
        root.path / (std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(++counter));
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace IlvoTest
