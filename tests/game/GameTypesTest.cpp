/*
 * Walks the JSON under the content folders and requires each component and asset type it names to
 * be found in TypeRegistry. A compile-time probe then counts the members of GameExtensions and
 * checks that no factory slot is empty, and the last test repeats the three registration calls and
 * compares the registry before and after. The tests share process-wide singletons and expect them
 * to be filled before the first test runs.
 */
#include "game/GameTypes.h"

#include "framework/FrameworkTypes.h"
#include "framework/core/GameExtensions.h"

#include "platform/PlatformTypes.h"
#include "platform/content/TypeRegistry.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::TypeRegistry;
using Tovanel::Framework::GameExtensions;

struct NamedType {
    std::string name;
    std::string file;
};

// Every component type an object tree names: its objects' components and the components that
// handlers bound to controls call.
void CollectComponentTypes(const nlohmann::json& j, const std::string& file, std::vector<NamedType>& out) {
    // Scalars, and the discarded value of a file that failed to parse, match neither branch and
    // add nothing.
    if (j.is_object()) {
        if (auto components = j.find("components"); components != j.end() && components->is_array()) {
            for (const auto& c : *components) {
                // An entry without a string "type" is passed over, not reported, so only names
                // that can be looked up reach the list.
                if (c.is_object() && c.contains("type") && c["type"].is_string())
                    out.push_back({c["type"].get<std::string>(), file});
            }
        }
        // Both keys are needed: an object with "component" but no "method" is not taken for a
        // bound handler.
        if (j.contains("method") && j.contains("component") && j["component"].is_string())
            out.push_back({j["component"].get<std::string>(), file});
        // The walk also enters the "components" array handled above, which is how handlers and
        // child objects nested in a component's fields are found. A name may be listed several
        // times; each entry is only looked up.
        for (const auto& [key, value] : j.items()) CollectComponentTypes(value, file, out);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectComponentTypes(value, file, out);
    }
}

// Looks at the direct children of the folder only, not at subfolders. A missing folder makes the
// iterator throw, which fails the calling test.
std::vector<std::pair<fs::path, nlohmann::json>> ContentFiles(const std::string& folder) {
    std::vector<std::pair<fs::path, nlohmann::json>> files;
    for (const auto& entry : fs::directory_iterator(fs::path(ILVO_CONTENT_DIR) / folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions off, a broken file gives a discarded value instead of a throw, so the
        // next line can name the file and the remaining files are still read.
        files.emplace_back(entry.path(), nlohmann::json::parse(in, nullptr, false));
        EXPECT_FALSE(files.back().second.is_discarded()) << entry.path() << " is not JSON";
    }
    // An empty folder would let the callers' loops run zero times and pass.
    EXPECT_FALSE(files.empty()) << "no content in " << folder;
    return files;
}

// Equality compares both lists element by element, order included, so a type registered twice or
// moved shows up as a difference.
struct RegistrySnapshot {
    std::vector<std::string> components;
    std::vector<std::string> assets;
    bool operator==(const RegistrySnapshot&) const = default;
};

// Component names come from the registry itself, while assets are looked up by name: a name the
// registry lacks is simply left out of the result.
RegistrySnapshot Snapshot(const std::vector<std::string>& assetNames) {
    RegistrySnapshot s;
    s.components = TypeRegistry::Instance().ComponentNames();
    for (const auto& name : assetNames)
        if (TypeRegistry::Instance().FindAsset(name)) s.assets.push_back(name);
    return s;
}

} // namespace

// The test main has called RegisterGameTypes, as every program does at start-up.
TEST(GameTypesTest, RegistryKnowsEveryTypeTheContentNames) {
    std::vector<NamedType> components;
    for (const std::string folder : {"scenes", "templates"}) {
        for (const auto& [path, json] : ContentFiles(folder)) CollectComponentTypes(json, path.filename(), components);
    }
    // Guards the walk itself: if the content's layout changed and few names were collected, the
    // loop below would prove little.
    ASSERT_GT(components.size(), 50u);
    for (const auto& [name, file] : components)
        EXPECT_NE(TypeRegistry::Instance().FindComponent(name), nullptr)
            << file << " names the component type " << name << ", which no registration list registers";

    int assets = 0;
    for (const auto& [path, json] : ContentFiles("assets")) {
        // JSON files that declare no "type" are not counted as assets, so the final check on the
        // count needs at least one that does.
        if (!json.is_object() || !json.contains("type")) continue;
        ++assets;
        const std::string name = json["type"].get<std::string>();
        EXPECT_NE(TypeRegistry::Instance().FindAsset(name), nullptr)
            << path.filename() << " is a " << name << ", which no registration list registers";
    }
    EXPECT_GT(assets, 0);
}

// Stands in for any member when probing how many members an aggregate has.
struct AnyMember {
    // Converts to whatever type a member has, so one placeholder fits each position of a brace
    // list. It has no body because a requires-expression never evaluates it.
    template <class T>
    operator T() const; // NOLINT(google-explicit-constructor): only ever named in unevaluated probes
};

// The number of members of the aggregate T: the longest brace list of AnyMember it accepts.
template <class T, class... Members>
constexpr std::size_t MemberCount() {
    // Tries one placeholder more than the last accepted list. For a struct of three members the
    // lists of one, two and three are accepted, the list of four is not, and sizeof...(Members)
    // gives 3.
    if constexpr (requires { T{Members{}..., AnyMember{}}; })
        return MemberCount<T, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

// Whether each member of `ext`, in declaration order, holds a factory; read through a structured
// binding, so a slot added to the struct is checked without being listed here.
template <class Slots>
std::vector<bool> InstalledSlots(const Slots& ext) {
    // A structured binding must name exactly as many variables as there are members, hence one
    // branch for each arity. The count depends on the template parameter, so the branches not
    // chosen are never instantiated.
    constexpr std::size_t count = MemberCount<Slots>();
    auto all = [](const auto&... slot) { return std::vector<bool>{static_cast<bool>(slot)...}; };
    if constexpr (count == 8) {
        const auto& [a, b, c, d, e, f, g, h] = ext;
        return all(a, b, c, d, e, f, g, h);
    } else if constexpr (count == 9) {
        const auto& [a, b, c, d, e, f, g, h, i] = ext;
        return all(a, b, c, d, e, f, g, h, i);
    } else if constexpr (count == 10) {
        const auto& [a, b, c, d, e, f, g, h, i, j] = ext;
        return all(a, b, c, d, e, f, g, h, i, j);
    } else {
        // Depends on Slots, so it fires only when the function is instantiated with a struct
        // outside the range of 8 to 10 members.
        static_assert(count >= 8 && count <= 10, "the factories changed in number: give InstalledSlots its new arity");
        return {};
    }
}

TEST(GameTypesTest, ListInstallsEveryServiceFactory) {
    const std::vector<bool> slots = InstalledSlots(GameExtensions::Instance());
    ASSERT_FALSE(slots.empty());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_TRUE(slots[i]) << "slot " << i + 1 << " of " << slots.size()
                              << " of GameExtensions (in declaration order) has no factory";
    }
}

TEST(GameTypesTest, RegisteringAgainChangesNothing) {
    const std::vector<std::string> assetNames = {"LevelContainer", "AllLevelsObject", "FontManager", "FontSet"};
    const RegistrySnapshot before = Snapshot(assetNames);
    // A name missing from the registry would be missing from both snapshots and the comparison
    // would still hold, so all four must be found first.
    ASSERT_EQ(before.assets.size(), assetNames.size());

    IlvoTest::LogCapture log;
    Platform::RegisterPlatformTypes();
    Tovanel::Framework::RegisterFrameworkTypes();
    Tovanel::ILVO::RegisterGameTypes();

    EXPECT_EQ(Snapshot(assetNames), before);
    // Calling front() on an empty list would be invalid, but the message is only built when the
    // check fails, that is when there is at least one error.
    EXPECT_TRUE(log.Messages(Platform::LogType::Error).empty()) << log.Messages(Platform::LogType::Error).front();
}
