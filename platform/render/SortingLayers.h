#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Platform {

class Engine;

/// One sorting layer: a name, the identifier content and ray-cast ordering use, and the rank
/// that decides draw order (higher ranks draw on top).
struct SortingLayer {
    std::string name;
    int id = 0;
    int rank = 0;
};

/// The project's sorting layers (project.json "sortingLayers"), an engine service read from the
/// content database on first use. "Default" (identifier 0, rank 0) exists when the project does
/// not name it.
class SortingLayers {
public:
    explicit SortingLayers(Engine& engine);

    /// The layer of a name, or nullopt.
    [[nodiscard]] std::optional<SortingLayer> FindByName(const std::string& name);
    /// The layer of an identifier, or nullopt.
    [[nodiscard]] std::optional<SortingLayer> FindById(int id);
    /// The draw rank of an identifier (0 for an unknown one).
    [[nodiscard]] int RankOf(int id);
    [[nodiscard]] const std::vector<SortingLayer>& All();

    /// Replaces the layers (tests and tools).
    void Set(std::vector<SortingLayer> layers);
    /// Reads layers from a project JSON object; every problem is appended to errors as
    /// "/sortingLayers/<i>: what is wrong".
    [[nodiscard]] static std::vector<SortingLayer> Parse(const nlohmann::json& project,
                                                         std::vector<std::string>& errors);

private:
    void EnsureLoaded();

    Engine& engine_;
    bool loaded_ = false;
    std::vector<SortingLayer> layers_;
};

} // namespace Platform
