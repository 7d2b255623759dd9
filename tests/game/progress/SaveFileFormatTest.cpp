/*
 * Tests the reader and writer of the binary save format against files produced by the runtime.
 * Fixtures are read into records and written back, and the bytes must agree up to the end record.
 * Streams built by hand cover layouts the writer does not produce, and damaged copies of a good
 * file must be refused with a fitting reason. The last test goes the other way and lets a small
 * program under mono read what the writer made; it is skipped where the tools are not installed.
 */
#include "game/progress/GameData.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/NrbfReader.h"
#include "platform/services/NrbfWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unistd.h>

using namespace Platform;
using namespace std::string_literals;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The fixtures are the game's save files, written by the runtime (tests/tools/nrbf-fixtures), so
// they carry the names the game records for its progress class.
const NrbfProgressNames& GameNames() { return Tovanel::ILVO::GameData::FileNames(); }

// A file that cannot be read is recorded as a failure, yet the caller goes on with an empty
// string.
std::string Fixture(const std::string& name) {
    std::string error;
    auto bytes = ReadWholeFile(std::filesystem::path(ILVO_TEST_DATA_DIR) / "nrbf" / name, error);
    EXPECT_TRUE(bytes.has_value()) << error;
    return bytes.value_or("");
}

// Mirrors a player who finished levels 1 to count: Unlocks(3) holds 3, the list 1, 2, 3 and
// version 3, one per append. With no unlocks the int is -1, not 0. listCapacity keeps its default.
NrbfProgressRecord Unlocks(int count) {
    NrbfProgressRecord record;
    record.intValue = count == 0 ? -1 : count;
    for (int i = 1; i <= count; ++i) record.listItems.push_back(i);
    record.listVersion = count;
    return record;
}

struct FixtureCase {
    const char* file;
    NrbfProgressRecord expected; // listCapacity as the file records it
};

// The fields are the int, the items, the list version and the capacity. Capacity is the length of
// the stored array, not the number of items: five items sit in an array of 8, seventeen in one of
// 32.
const FixtureCase kFixtures[] = {
    {"fresh.dat", {-1, {}, 0, 0}},
    {"one_unlock.dat", {1, {1}, 1, 4}},
    {"five_unlocks.dat", {5, {1, 2, 3, 4, 5}, 5, 8}},
    {"seventeen_unlocks.dat", {17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 17, 32}},
    {"extreme.dat", {kMin, {kMax, kMin, 0, -1, 1}, kMax, 8}},
    {"cleared_over_longer.dat", {-1, {}, 0, 0}},
};

} // namespace

TEST(Nrbf, ReadsEveryFixtureOfTheRuntime) {
    for (const FixtureCase& fixture : kFixtures) {
        SCOPED_TRACE(fixture.file);
        std::string bytes = Fixture(fixture.file);
        NrbfReadResult result = ReadNrbfProgress(bytes, GameNames());
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(*result.record, fixture.expected);
        EXPECT_EQ(result.className, GameNames().className);
        EXPECT_EQ(result.libraryName, GameNames().libraryName);
        EXPECT_EQ(result.listTypeName, kNrbfInt32ListTypeName);
    }
}

TEST(Nrbf, WriterMatchesTheRuntimeByteForByte) {
    for (const FixtureCase& fixture : kFixtures) {
        SCOPED_TRACE(fixture.file);
        std::string runtime = Fixture(fixture.file);
        NrbfReadResult read = ReadNrbfProgress(runtime, GameNames());
        ASSERT_TRUE(read) << read.error;
        // The file written over a longer one keeps the old tail behind the end record.
        std::string expected = runtime.substr(0, read.endOffset);
        EXPECT_EQ(WriteNrbfProgress(fixture.expected, GameNames()), expected);
        // A record built by appending from an empty list grows its array as the runtime's list does.
        NrbfProgressRecord grown = fixture.expected;
        // With the capacity at 0 the writer has to work it out from the item count, for example 8
        // for five items, and still produce the same bytes.
        grown.listCapacity = 0;
        EXPECT_EQ(WriteNrbfProgress(grown, GameNames()), expected);
    }
    // Proves that the fixture really has an old tail; without one, cutting at endOffset above
    // would test nothing.
    EXPECT_GT(Fixture("cleared_over_longer.dat").size(), Fixture("fresh.dat").size());
    EXPECT_EQ(WriteNrbfProgress(Unlocks(17), GameNames()), Fixture("seventeen_unlocks.dat"));
}

TEST(Nrbf, ListCapacityGrowsLikeTheRuntimeList) {
    struct Case {
        std::int32_t start;
        std::size_t size;
        std::int32_t capacity;
    };
    // Growth starts at 4 and doubles: 17 items go through 4, 8 and 16 to 32, and a start of 10
    // becomes 20 for 11 items. A capacity that already suffices stays, a negative one counts as 0,
    // and 2^31 items are capped at the largest int.
    for (Case c : {Case{0, 0, 0}, Case{0, 1, 4}, Case{0, 4, 4}, Case{0, 5, 8}, Case{0, 17, 32}, Case{8, 5, 8},
                   Case{10, 11, 20}, Case{-3, 0, 0}, Case{0, std::size_t{1} << 31, kMax}})
        EXPECT_EQ(NrbfListCapacity(c.start, c.size), c.capacity) << c.start << " " << c.size;
}

TEST(Nrbf, RoundTripsAnyNamesAndLongLists) {
    NrbfProgressNames names;
    names.libraryName = std::string(200, 'L'); // a length that needs two 7-bit groups
    names.className = "Some.Other.Progress";
    names.intMemberName = "current";
    names.listMemberName = "done";
    names.listTypeName = "My.IntList";
    NrbfProgressRecord record = Unlocks(100);
    record.listItems[50] = kMin;
    std::string bytes = WriteNrbfProgress(record, names);
    NrbfReadResult result = ReadNrbfProgress(bytes + "trailing bytes", names);
    ASSERT_TRUE(result) << result.error;
    // The reader reports the array length the writer chose: 100 items double from 4 through 64 to
    // 128.
    record.listCapacity = 128;
    EXPECT_EQ(*result.record, record);
    EXPECT_EQ(result.libraryName, names.libraryName);
    EXPECT_EQ(result.listTypeName, "My.IntList");
    EXPECT_EQ(result.endOffset, bytes.size());
}

namespace {

// Builds streams by hand for the forms of the format our writer never produces.
struct Bytes {
    Bytes& U8(int v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& text) {
        U8(static_cast<int>(text.size()));
        s += text;
        return *this;
    }
    std::string s;
};

} // namespace

TEST(Nrbf, FindsMembersByNameInOtherLegalLayouts) {
    // Members in another order with extra ones, a string inline, the list inline from a library of its
    // own, its array as a general BinaryArray, and further objects in forms the reader must skip.
    const NrbfProgressNames& names = GameNames();
    Bytes b;
    // The header: record type 0, then the id of the root object, here 1, a header id, and the
    // version 1.0 as two ints.
    b.U8(0).I32(1).I32(-1).I32(1).I32(0);
    b.U8(12).I32(2).Str("Game");
    b.U8(12).I32(5).Str("Lists");
    b.U8(5).I32(1).Str("Data").I32(4).Str("name").Str(names.listMemberName).Str("big").Str(names.intMemberName);
    // The four member types come first, followed by details for those that need them: class name
    // and library 5 for the list, 9 for the 64-bit value, 8 for the 32-bit one. The closing 2 is
    // the root's own library, "Game".
    b.U8(1).U8(4).U8(0).U8(0).Str("IntList").I32(5).U8(9).U8(8).I32(2);
    b.U8(6).I32(10).Str("player");
    b.U8(5).I32(3).Str("IntList").I32(3).Str("_size").Str("_items").Str("_version");
    b.U8(0).U8(7).U8(0).U8(8).U8(8).U8(8).I32(5);
    // The values follow the member order declared above: size 2, a reference to object 4, version
    // 7. The array comes later in the stream, so the reference can be resolved only after more
    // records are read.
    b.I32(2).U8(9).I32(4).I32(7);
    b.I32(-1).I32(-1).I32(42); // big, continueIndex
    // The array has three elements, but the list's size is 2. The result is therefore 11 and 22
    // with a capacity of 3, and 33 is dropped.
    b.U8(7).I32(4).U8(0).I32(1).I32(3).U8(0).U8(8).I32(11).I32(22).I32(33);
    b.U8(1).I32(20).I32(1).U8(10).U8(10).I32(0).I32(0).I32(5); // same class again, through its metadata
    // The run of three nulls, the reference and the single null fill the five slots. A reader that
    // counted the run as one element would take the following records for array elements.
    b.U8(16).I32(30).I32(5).U8(13).U8(3).U8(9).I32(10).U8(10); // object array with a null run
    b.U8(3).I32(31).Str("Untyped").I32(1).Str("v").I32(2).U8(8).U8(8).I32(9); // boxed value
    b.U8(11);

    NrbfReadResult result = ReadNrbfProgress(b.s, names);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(*result.record, (NrbfProgressRecord{42, {11, 22}, 7, 3}));
    EXPECT_EQ(result.className, "Data");
    EXPECT_EQ(result.libraryName, "Game");
    EXPECT_EQ(result.listTypeName, "IntList");
}

namespace {

std::size_t Find(const std::string& bytes, const std::string& what) {
    std::size_t at = bytes.find(what);
    EXPECT_NE(at, std::string::npos) << "pattern missing from the fixture";
    return at;
}

std::string Le(std::int32_t v) { return Bytes{}.I32(v).s; }

// Overwrites in place, so the offsets behind it stay valid. Splice is for replacements of another
// length, which move everything after them.
std::string Patch(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

std::string Splice(std::string bytes, std::size_t at, std::size_t removed, const std::string& with) {
    return bytes.replace(at, removed, with);
}

} // namespace

TEST(Nrbf, RefusesEveryTruncationWithAReason) {
    // Both files end with their end record, so each cut leaves an incomplete stream. A file with
    // an old tail would not do, since a cut inside the tail still reads well.
    for (const char* file : {"five_unlocks.dat", "extreme.dat"}) {
        std::string bytes = Fixture(file);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            NrbfReadResult result = ReadNrbfProgress(std::string_view(bytes).substr(0, length), GameNames());
            EXPECT_FALSE(result) << file << " cut at " << length;
            EXPECT_NE(result.error.find("byte "), std::string::npos) << result.error;
        }
    }
}

TEST(Nrbf, RefusesCorruptionsWithAReason) {
    const std::string good = Fixture("five_unlocks.dat");
    const NrbfProgressNames& names = GameNames();
    // These offsets anchor the patches below, which add small steps to reach a field: in the array
    // record the id is at +1, the length at +5 and the element type at +9. The s suffix keeps the
    // zero bytes that a plain literal would end at. The ~ has the code 126 and is the length byte
    // in front of the list's type name.
    const std::size_t library = Find(good, "\x0c\x02\x00\x00\x00"s);
    const std::size_t className = Find(good, static_cast<char>(names.className.size()) + names.className);
    const std::size_t memberCount = className + 1 + names.className.size();
    const std::size_t rootMembers = Find(good, "\x00\x03\x08~System"s);
    const std::size_t rootValues = Find(good, "\x05\x00\x00\x00\x09\x03\x00\x00\x00"s);
    const std::size_t list = Find(good, "\x04\x03\x00\x00\x00~"s);
    const std::size_t listValues = Find(good, "\x09\x04\x00\x00\x00\x05\x00\x00\x00"s);
    const std::size_t array = Find(good, "\x0f\x04\x00\x00\x00\x08\x00\x00\x00\x08"s);

    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    // Each row damages one spot and names a part of the expected message, so a refusal for another
    // reason fails too. In the string lengths, four FF bytes give 28 bits and the 07 three more,
    // which makes 2^31-1; 7F in its place goes beyond 31 bits. The huge array needs 2147483647
    // times 4, or 8589934588 bytes, a product that must not be computed in 32 bits.
    const Case cases[] = {
        {"empty", "", "header needs 1 bytes"},
        {"foreign file", Patch(good, 0, "PK"), "not a binary object stream"},
        {"other version", Patch(good, 9, Le(2)), "unsupported format version 2.0"},
        {"unknown record", Patch(good, library, "\x63"), "unknown record type 99"},
        {"value record between objects", Patch(good, library, "\x09"), "record type 9 is not allowed"},
        {"unknown record as a member value", Patch(good, rootValues + 4, "\x2a"), "unknown record type 42"},
        {"no end record", good.substr(0, good.size() - 1) + "\x0e"s, "record type 14 is not allowed"},
        {"string length of 2^31-1", Patch(good, className, "\xff\xff\xff\xff\x07"), "needs 2147483647 bytes"},
        {"string length over 31 bits", Patch(good, className, "\xff\xff\xff\xff\x7f"), "does not fit in 31 bits"},
        {"negative member count", Patch(good, memberCount, Le(-1)), "member count is negative"},
        {"huge member count", Patch(good, memberCount, Le(kMax)), "member name needs"},
        {"invalid binary type", Patch(good, rootMembers + 1, "\x09"), "invalid binary type 9"},
        {"invalid primitive type", Patch(good, rootMembers + 2, "\x04"), "invalid primitive type 4"},
        {"undefined library", Patch(good, rootValues - 4, Le(7)), "library id 7 is not defined"},
        {"dangling reference", Patch(good, rootValues + 5, Le(9)), "reference to object 9"},
        {"duplicate object id", Patch(good, list + 1, Le(1)), "object id 1 is defined twice"},
        {"huge array length", Patch(good, array + 5, Le(kMax)), "array elements needs 8589934588 bytes"},
        {"negative array length", Patch(good, array + 5, Le(-8)), "array length is negative (-8)"},
        {"array of strings", Patch(good, array + 9, "\x12"), "invalid primitive type 18"},
        {"array of bytes", good.substr(0, array) + "\x0f\x04\0\0\0\x08\0\0\0\x02"s + std::string(8, '\x01') + "\x0b",
         "is not an Int32 array"},
        {"size larger than the array", Patch(good, listValues + 5, Le(9)), "size 9, larger than its array of 8"},
        {"negative size", Patch(good, listValues + 5, Le(-1)), "negative size (-1)"},
        {"items point at the list", Patch(good, listValues + 1, Le(3)), "'_items' is not an Int32 array"},
        {"list is null", Splice(good, rootValues + 4, 5, "\x0a"), "member '" + names.listMemberName + "' is null"},
        {"list is a string", Splice(good, rootValues + 4, 5, "\x06\x07\x00\x00\x00\x01x"s), "is not a list object"},
        {"member renamed", Patch(good, Find(good, names.intMemberName), "X"),
         "no member '" + names.intMemberName + "'"},
        {"root is the list", Patch(good, 1, Le(3)), "class '" + std::string(kNrbfInt32ListTypeName) + "' has no"},
        {"root missing", Patch(good, 1, Le(5)), "root object 5 is missing"},
        {"root is an array", Patch(good, 1, Le(4)), "root object is not a class"},
    };
    for (const Case& c : cases) {
        NrbfReadResult result = ReadNrbfProgress(c.bytes, GameNames());
        EXPECT_FALSE(result) << c.what;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
    }
}

TEST(Nrbf, RefusesDeepNestingWithoutOverflowingTheStack) {
    Bytes b;
    b.U8(0).I32(1).I32(-1).I32(1).I32(0);
    // Each box has one member whose value is the next box, so the nesting grows by one level per
    // record. The stream has neither an innermost value nor an end record; the depth limit has to
    // stop the reader long before it gets there.
    for (int i = 1; i < 100000; ++i) b.U8(2).I32(i).Str("Box").I32(1).Str("inner");
    NrbfReadResult result = ReadNrbfProgress(b.s, GameNames());
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("nested deeper than 32"), std::string::npos) << result.error;
}

namespace {

// Returns the command's standard output; callers add 2>&1 to get its errors as well. A failing
// exit status is appended as text, so a comparison fails even when the printed output looks right.
std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> chunk{};
        while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) output += chunk.data();
        if (pclose(pipe) != 0) output += "[exit status not 0]";
    }
    return output;
}

bool OnPath(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(Nrbf, TheRuntimeReadsWhatWeWrite) {
    if (!OnPath("mono") || !OnPath("mcs")) GTEST_SKIP() << "mono and mcs are not installed";
    // The process id keeps test runs at the same time out of each other's folder, and the removal
    // clears what an earlier process with that id left behind.
    auto dir = std::filesystem::temp_directory_path() / ("ilvo_nrbf_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The output name gives the assembly the library name our files record.
    const std::string program = (dir / "ILVO.exe").string();
    const std::string source = std::string(ILVO_SOURCE_DIR) + "/tests/tools/nrbf-fixtures/MakeFixtures.cs";
    // The compiler prints nothing on success with -nologo, so an empty result means that the
    // program was built.
    ASSERT_EQ(RunCommand("mcs -nologo -out:'" + program + "' '" + source + "' 2>&1"), "");

    // The capacity of 0 leaves the growth to the writer: six items go from 4 to 8, which the
    // runtime has to print back.
    NrbfProgressRecord extreme{kMax, {kMin, kMax, 0, 3, -7, 8}, kMin, 0};
    struct Case {
        NrbfProgressRecord record;
        std::string printed;
    };
    std::string hundred = "1";
    for (int i = 2; i <= 100; ++i) hundred += "," + std::to_string(i);
    const Case cases[] = {
        {Unlocks(0), "continueIndex=-1 size=0 capacity=0 version=0 items=\n"},
        {Unlocks(5), "continueIndex=5 size=5 capacity=8 version=5 items=1,2,3,4,5\n"},
        {Unlocks(100), "continueIndex=100 size=100 capacity=128 version=100 items=" + hundred + "\n"},
        {extreme,
         "continueIndex=2147483647 size=6 capacity=8 version=-2147483648 items=-2147483648,2147483647,0,3,-7,8\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto file = dir / ("ours" + std::to_string(n++) + ".dat");
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(file, WriteNrbfProgress(c.record, GameNames()), error)) << error;
        EXPECT_EQ(RunCommand("mono '" + program + "' read '" + file.string() + "' 2>&1"), c.printed);
    }
    std::filesystem::remove_all(dir);
}
