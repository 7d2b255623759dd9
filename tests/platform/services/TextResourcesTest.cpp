/*
 * Checks how a resource name is turned into a file below a content folder. Each test builds its
 * own folder tree on disk through ContentFixture, then loads names from it and compares the text,
 * or the absence of any. The tree holds decoys: competing extensions, folders named like
 * resources, and a file just outside the content folder.
 */
#include "platform/services/TextResources.h"

#include "ServicesTestFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;
using IlvoTest::LogCapture;

namespace {

std::filesystem::path ContentFixture() {
    auto dir = IlvoTest::FreshServicesFolder() / "content";
    std::filesystem::create_directories(dir / "text" / "Credits.txt"); // a folder named like a file
    std::filesystem::create_directories(dir / "Story");
    for (auto [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Localization.csv", "Key,EN\nBUTTON_OK,OK\n"},
             {"Localization.txt", "not this one"},
             {"Notes", "exact name"},
             {"Notes.csv", "not this one"},
             {"Story.json", "{\"lines\":[]}"},
             {"text/Credits.txt.txt", "credits"},
         }) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // This gives "../ilvo_outside" a real target once .txt is added, so a refusal cannot be
    // confused with a file that is merely absent.
    std::ofstream(dir.parent_path() / "ilvo_outside.txt") << "outside";
    return dir;
}

} // namespace

TEST(TextResources, FindsByExactNameThenExtensions) {
    TextResources resources(ContentFixture());
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    for (const Case& c : {
             Case{"Localization", "Key,EN\nBUTTON_OK,OK\n"}, // .csv before .txt
             Case{"Localization.txt", "not this one"}, Case{"Notes", "exact name"},
             Case{"Story", "{\"lines\":[]}"}, // the folder "Story" is no resource
             Case{"text/Credits.txt", "credits"}, Case{"Missing", std::nullopt},
             Case{"localization", std::nullopt}, // names are case-sensitive
         }) {
        EXPECT_EQ(resources.Load(c.name), c.text) << c.name;
    }
    EXPECT_EQ(resources.Find("Localization"), resources.ContentFolder() / "Localization.csv");
}

TEST(TextResources, NamesCannotLeaveTheContentFolder) {
    TextResources resources(ContentFixture());
    for (const char* name :
         {"../ilvo_outside", "text/../../ilvo_outside.txt", "/etc/hostname", "..\\ilvo_outside", ""}) {
        // A missing resource also loads as nullopt, so the warning is what proves a refusal. A new
        // capture for each name keeps an earlier warning from counting.
        LogCapture log;
        EXPECT_EQ(resources.Load(name), std::nullopt) << name;
        EXPECT_TRUE(log.Contains("Text resources: refusing the name", LogType::Warning)) << name;
    }
}
