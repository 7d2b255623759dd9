/*
 * Turns the project's layer list into lookups by name and identifier. The first lookup loads the
 * list through EnsureLoaded and Parse, unless Set has supplied one before. Lookups return copies,
 * so a result stays valid after the layers are replaced.
 */
#include "platform/render/SortingLayers.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/FieldReaders.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

namespace Platform {

SortingLayers::SortingLayers(Engine& engine) : engine_(engine) {}

namespace {
struct LayerRecord {
    std::string name;
    int id = 0;
    // Left empty when content gives no rank, so that Parse can tell this from an explicit 0.
    std::optional<int> rank;

    static void Describe(Fields<LayerRecord>& f) {
        f.Required("name", &LayerRecord::name, NonEmpty<std::string>("a layer name"))
            .Required("id", &LayerRecord::id)
            .Field("rank", &LayerRecord::rank);
    }
};
} // namespace

std::vector<SortingLayer> SortingLayers::Parse(const ContentValue& project, ContentReport& report) {
    BindContext ctx(report, "project.json", nullptr);
    std::vector<SortingLayer> out;
    const ContentValue* list = project.Find("sortingLayers");
    if (list && !list->IsArray()) ctx.Error("/sortingLayers", Expected("an array of {name, id, rank}", *list));
    // A broken entry is left out; the others still sort the pictures.
    for (std::size_t i = 0; list && list->IsArray() && i < list->Size(); ++i) {
        const std::string where = "/sortingLayers/" + std::to_string(i);
        LayerRecord record;
        if (!TryReadValue((*list)[i], record, ctx, where)) continue;
        // A missing rank falls back to the position in the array, so the third entry gets rank 2.
        // Skipped entries still count, so a broken one does not shift the ranks after it.
        SortingLayer layer{record.name, record.id, record.rank.value_or(static_cast<int>(i))};
        bool duplicate = false;
        // The first entry keeps a contested name or identifier, and the later one is reported and
        // dropped.
        for (const auto& l : out) duplicate = duplicate || l.name == layer.name || l.id == layer.id;
        if (duplicate) {
            ctx.Error(where, "name \"" + layer.name + "\" or id " + std::to_string(layer.id) + " is used twice");
            continue;
        }
        out.push_back(std::move(layer));
    }
    bool hasDefault = false;
    for (const auto& l : out) hasDefault = hasDefault || l.name == "Default";
    if (!hasDefault) out.insert(out.begin(), SortingLayer{"Default", 0, 0});
    return out;
}

void SortingLayers::EnsureLoaded() {
    if (loaded_) return;
    // Set before parsing, so a faulty project is read and its errors logged only once.
    loaded_ = true;
    ContentReport report;
    layers_ = Parse(engine_.Service<ContentDatabase>().Project(), report);
    for (const auto& e : report.Errors()) Log::Error(e);
}

void SortingLayers::Set(std::vector<SortingLayer> layers) {
    // Marks the list as loaded, so a later lookup does not overwrite it with the project's layers.
    loaded_ = true;
    layers_ = std::move(layers);
}

const std::vector<SortingLayer>& SortingLayers::All() {
    EnsureLoaded();
    return layers_;
}

std::optional<SortingLayer> SortingLayers::FindByName(const std::string& name) {
    EnsureLoaded();
    for (const auto& l : layers_) {
        if (l.name == name) return l;
    }
    return std::nullopt;
}

std::optional<SortingLayer> SortingLayers::FindById(int id) {
    EnsureLoaded();
    for (const auto& l : layers_) {
        if (l.id == id) return l;
    }
    return std::nullopt;
}

int SortingLayers::RankOf(int id) {
    auto l = FindById(id);
    return l ? l->rank : 0;
}

} // namespace Platform
