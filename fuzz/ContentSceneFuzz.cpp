// Feeds scene files to the content loader: parsing (syntax, number range, nesting) and binding
// every object and component the way a scene load does. Built twice: once with libFuzzer's byte
// mutations, and once (ILVO_FUZZ_STRUCTURED) with edits of the JSON structure itself, seeded
// with the game's own scenes, so that well-formed but wrong values reach the field readers.
#include "game/GameTypes.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentJson.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

Platform::Engine& World() {
    static std::unique_ptr<Platform::Engine> engine = [] {
        Platform::Log::SetStderrEnabled(false);
        Tovanel::ILVO::RegisterGameTypes();
        auto e = std::make_unique<Platform::Engine>();
        auto& db = e->Service<Platform::ContentDatabase>();
        db.SetRoot(std::filesystem::path(ILVO_SOURCE_DIR) / "content");
        db.AddOverlayRoot(std::filesystem::path(ILVO_FUZZ_BUILD_DIR) / "generated");
        return e;
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform::Engine& engine = World();
    auto& db = engine.Service<Platform::ContentDatabase>();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Platform::ContentReport report;
    auto json = Platform::ParseContentJson(text, "scenes/Fuzz.json", report);
    if (!json) {
        if (!report.HasErrors()) std::abort(); // a refusal must say why
        return 0;
    }
    const std::size_t objectsBefore = engine.ObjectCount();
    Platform::Scene scratch("Fuzz", false);
    std::vector<Platform::Component*> created;
    std::string error;
    if (db.BuildSceneJson(*json, "scenes/Fuzz.json", scratch, created, error)) {
        const std::vector<Platform::GameObject*> roots = scratch.RootObjects();
        engine.DestroyImmediate(roots);
    } else if (error.empty()) {
        std::abort();
    }
    // A refused scene leaves nothing behind, and neither does a checked one once destroyed.
    if (engine.ObjectCount() != objectsBefore) std::abort();
    // Assets stay cached for a while: decoding a picture for every input would leave little
    // time for the loader itself. Mutated paths can name one file in many spellings, though
    // ("art//a.png"), so the cache is emptied now and then to keep memory flat.
    // Destroyed objects are freed at the end of a frame, so a frame is stepped now and then.
    static int inputs = 0;
    ++inputs;
    if (inputs % 200 == 0) engine.Step(1.0f / 60.0f);
    if (inputs % 2000 == 0) db.ClearCache();
    return 0;
}

#ifdef ILVO_FUZZ_STRUCTURED

#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using Json = nlohmann::json;

void Collect(Json& j, std::vector<Json*>& out, int depth) {
    out.push_back(&j);
    if (depth > 40) return;
    if (j.is_object() || j.is_array()) {
        for (auto& child : j) Collect(child, out, depth + 1);
    }
}

// Values chosen to sit at the edges the readers must handle.
Json OddValue(std::mt19937& rng, const std::vector<Json*>& nodes) {
    switch (rng() % 16) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return std::numeric_limits<std::int64_t>::max();
    case 3: return std::numeric_limits<std::int64_t>::min();
    case 4: return std::numeric_limits<std::uint64_t>::max();
    case 5: return 1e300;
    case 6: return -1e38;
    case 7: return 0.5;
    case 8: return -1;
    case 9: return 99;
    case 10: return "";
    case 11: return Json::array();
    case 12: return Json::object();
    case 13: return Json{{"ref", "Missing"}};
    case 14: return "../../etc/passwd";
    default: return *nodes[rng() % nodes.size()]; // a piece of the scene moved elsewhere
    }
}

void Edit(Json& doc, std::mt19937& rng) {
    std::vector<Json*> nodes;
    Collect(doc, nodes, 0);
    Json& target = *nodes[rng() % nodes.size()];
    switch (rng() % 6) {
    case 0: target = OddValue(rng, nodes); break;
    case 1: // drop a member or an element
        if (target.is_object() && !target.empty()) {
            auto it = target.begin();
            std::advance(it, rng() % target.size());
            target.erase(it);
        } else if (target.is_array() && !target.empty()) {
            target.erase(target.begin() + static_cast<std::ptrdiff_t>(rng() % target.size()));
        }
        break;
    case 2: // duplicate an element (ids and names twice)
        if (target.is_array() && !target.empty()) target.push_back(target[rng() % target.size()]);
        break;
    case 3: // a number nudged or scaled
        if (target.is_number()) target = target.get<double>() * ((rng() % 2) ? -1e6 : 1.5) + 1;
        break;
    case 4: // a text swapped for another text of the scene (type names, ids, paths)
        if (target.is_string()) {
            std::vector<Json*> strings;
            for (Json* n : nodes) {
                if (n->is_string()) strings.push_back(n);
            }
            target = *strings[rng() % strings.size()];
        }
        break;
    default: // wrapped in an array or an object
        target = (rng() % 2) ? Json::array({target}) : Json{{"ref", target}};
        break;
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::mt19937 rng(seed);
    Json doc = Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || rng() % 8 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    int edits = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < edits; ++i) Edit(doc, rng);
    std::string text = doc.dump();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

#endif
