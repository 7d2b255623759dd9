#include "platform/render/SortingLayers.h"

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

namespace Platform {

SortingLayers::SortingLayers(Engine& engine) : engine_(engine) {}

std::vector<SortingLayer> SortingLayers::Parse(const nlohmann::json& project, std::vector<std::string>& errors) {
    std::vector<SortingLayer> out;
    if (project.is_object() && project.contains("sortingLayers")) {
        const auto& list = project["sortingLayers"];
        if (!list.is_array()) {
            errors.push_back("/sortingLayers: expected an array of {name, id, rank}");
        } else {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const auto& e = list[i];
                std::string where = "/sortingLayers/" + std::to_string(i);
                if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("id") ||
                    !e["id"].is_number_integer()) {
                    errors.push_back(where + ": expected {\"name\": text, \"id\": integer, \"rank\": integer}");
                    continue;
                }
                SortingLayer layer;
                layer.name = e["name"].get<std::string>();
                layer.id = e["id"].get<int>();
                layer.rank =
                    e.contains("rank") && e["rank"].is_number_integer() ? e["rank"].get<int>() : static_cast<int>(i);
                bool duplicate = false;
                for (const auto& l : out) duplicate = duplicate || l.name == layer.name || l.id == layer.id;
                if (duplicate) {
                    errors.push_back(where + ": name \"" + layer.name + "\" or id " + std::to_string(layer.id) +
                                     " is used twice");
                    continue;
                }
                out.push_back(std::move(layer));
            }
        }
    }
    bool hasDefault = false;
    for (const auto& l : out) hasDefault = hasDefault || l.name == "Default";
    if (!hasDefault) out.insert(out.begin(), SortingLayer{"Default", 0, 0});
    return out;
}

void SortingLayers::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    std::vector<std::string> errors;
    layers_ = Parse(engine_.Service<ContentDatabase>().Project(), errors);
    for (const auto& e : errors) Log::Error("project.json: " + e);
}

void SortingLayers::Set(std::vector<SortingLayer> layers) {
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
