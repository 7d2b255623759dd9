#pragma once

#include "platform/content/ContentReport.h"
#include "platform/content/ContentValue.h"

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
    /// Reads layers from a project JSON object; every problem goes to report as
    /// "project.json: /sortingLayers/<i>/...: what is wrong", and a broken entry is left out.
    [[nodiscard]] static std::vector<SortingLayer> Parse(const ContentValue& project, ContentReport& report);

private:
    void EnsureLoaded();

    Engine& engine_;
    bool loaded_ = false;
    std::vector<SortingLayer> layers_;
};

} // namespace Platform
