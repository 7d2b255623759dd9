/*
 * Checks that a parsed JSON value keeps its whole document and that kinds, members and elements
 * read back as written. Both tests go through Parse, which fails the running test when the text
 * gives no value. One compares every content file of the game with what the JSON library makes of
 * it, the other works on a small text of its own.
 */
#include "platform/content/ContentValue.h"

#include "platform/content/ContentJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Platform {
namespace {

// A failed parse is recorded and a null value returned, so the test goes on instead of touching an
// empty optional.
ContentValue Parse(const std::string& text) {
    ContentReport report;
    auto value = ParseContentJson(text, "test.json", report);
    EXPECT_TRUE(value.has_value()) << report.Text();
    return value.value_or(ContentValue());
}

// The parsed values hold the whole document: written out again they give what the JSON library
// reads from the same text, for every content file of the game.
TEST(ContentValue, HoldsEveryContentFileWhole) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ILVO_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(Parse(text.str()).Dump(), nlohmann::json::parse(text.str()).dump()) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 30);
}

TEST(ContentValue, KindsMembersAndElements) {
    const ContentValue v =
        Parse(R"({"b": [1, -2, 18446744073709551615, 1.5, true, null, "x"], "a": {"k": 1, "k": 2}, "c": {}})");
    ASSERT_TRUE(v.IsObject());
    ASSERT_EQ(v.Size(), 3u);
    EXPECT_EQ(v.Members()[0].key, "a") << "members are kept in the order of their names";
    EXPECT_EQ(v["a"]["k"].AsInt64(), 2) << "a name written twice keeps its last value";
    EXPECT_EQ(v["a"].Size(), 1u);
    const ContentValue& b = v["b"];
    EXPECT_TRUE(b[0].IsUnsigned());
    EXPECT_TRUE(b[1].IsInteger() && !b[1].IsUnsigned());
    EXPECT_EQ(b[1].AsInt64(), -2);
    // The largest unsigned 64-bit value: held as a signed integer or a double it would not come
    // back exactly.
    EXPECT_EQ(b[2].AsUint64(), 18446744073709551615u);
    EXPECT_TRUE(b[3].IsFloat() && !b[3].IsInteger());
    EXPECT_TRUE(b[4].AsBool());
    EXPECT_TRUE(b[5].IsNull());
    EXPECT_EQ(b[6].AsString(), "x");
    EXPECT_TRUE(b[99].IsNull()) << "past the end is null, not a crash";
    EXPECT_TRUE(v["missing"].IsNull());
    // Find can tell a missing member from one that is null; the index above gives a null value for
    // both.
    EXPECT_EQ(v.Find("missing"), nullptr);
    EXPECT_TRUE(v["c"].IsObject() && v["c"].Empty());
    EXPECT_STREQ(b[3].KindName(), "number");
    EXPECT_STREQ(b.KindName(), "array");
}

} // namespace
} // namespace Platform
