// The content checker reads the localisation table as the game does and reports what the
// reader had to drop.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status stays -1 when the checker could not be started or did not exit normally, which
// matches no expected status.
struct CheckRun {
    int status = -1;
    std::string output;
};

CheckRun RunChecker(const std::filesystem::path& root) {
    CheckRun run;
    // popen hands over standard output alone, so 2>&1 joins the error stream to it and both end up
    // in the output.
    const std::string command = std::string(ILVO_BUILD_DIR) + "/tools/content_check " + root.string() + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // pclose waits for the checker and returns a wait status, from which the exit code still has
    // to be extracted.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(LocalizationCheck, TheCheckerReportsATableThatLosesKeys) {
    const auto root = std::filesystem::temp_directory_path() / ("ilvo_loc_check_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    struct Case {
        const char* what;
        std::string table;
        int status;
        std::string line; // expected in the output
    };
    const Case cases[] = {
        {"a sound table", "Key,EN,DE\nA,a,\"ä, b\"\n", 0, "content_check: 1 file, 0 errors"},
        {"a cell left open", "Key,EN\nA,\"a\nB,b\nC,c\n", 1,
         "Localization.csv: CSV '" + (root / "Localization.csv").string() +
             "': the quoted cell opened on line 2 is never closed; it swallows the rest of the text, so 3 keys are "
             "lost"},
        {"a last line without line feed is read", "Key,EN\nA,a\nB,b", 0, "content_check: 1 file, 0 errors"},
        {"a repeated key", "Key,EN\nA,a\nA,b\n", 1, "key 'A' appears again in column EN at line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // trunc drops the table of the previous case. The temporary stream closes at the end of
        // this statement, so the checker reads a complete file.
        std::ofstream(root / "Localization.csv", std::ios::binary | std::ios::trunc) << c.table;
        const CheckRun run = RunChecker(root);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    }
    // The directory itself stays, so this run gets a root that lacks just the table.
    std::filesystem::remove(root / "Localization.csv");
    const CheckRun missing = RunChecker(root);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("Localization.csv: /: missing file"), std::string::npos) << missing.output;
    std::filesystem::remove_all(root);
}

} // namespace
