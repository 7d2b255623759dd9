#pragma once

#include "platform/content/ContentReport.h"
#include "platform/content/ContentValue.h"
#include "platform/content/DataAsset.h"
#include "platform/content/Template.h"
#include "platform/engine/Quat.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Vec3.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace Platform {

class Engine;
class GameObject;
class Transform;
struct BindContext;

/// The game's content folder: project settings, scenes, templates and assets, read and cached
/// on demand. It is the engine's scene source. Paths are relative to the content folder and
/// may not leave it.
class ContentDatabase final : public SceneSource {
public:
    explicit ContentDatabase(Engine& engine);
    ~ContentDatabase() override;

    /// Points at a content folder and makes this the engine's scene source.
    void SetRoot(const std::filesystem::path& root);
    [[nodiscard]] const std::filesystem::path& Root() const { return root_; }
    /// A folder of generated files (PNG made from the SVG art at build time) looked up, under the
    /// same relative paths, when a file is not in the content folder itself.
    void AddOverlayRoot(const std::filesystem::path& root) { overlays_.push_back(root); }

    /// content/project.json (an empty object when missing; errors are logged once).
    [[nodiscard]] const ContentValue& Project();
    /// A text setting of project.json; the fallback when it is missing, and also (with an error
    /// logged) when it holds something else than a text.
    [[nodiscard]] std::string ProjectText(const std::string& key, const std::string& fallback);
    /// Every error of project.json: syntax, and the kinds of the settings this layer reads
    /// ("bootScene" names an existing scene, "layers" maps names to 0-31).
    void CheckProject(ContentReport& report);
    /// The object layer a name stands for (project.json "layers"), or -1.
    [[nodiscard]] int LayerByName(const std::string& name);

    /// The absolute path of a content path; nullopt (and error) for absolute paths, "..", or
    /// anything outside the folder.
    [[nodiscard]] std::optional<std::filesystem::path> Resolve(const std::string& path, std::string& error) const;
    /// Reads and parses a JSON content file, reporting a missing file or a syntax error.
    [[nodiscard]] std::optional<ContentValue> ReadJson(const std::string& path, ContentReport& report) const;

    // Scenes (content/scenes/<name>.json).
    [[nodiscard]] bool HasScene(const std::string& name) const override;
    [[nodiscard]] bool BuildScene(Engine& engine, Scene& into, std::vector<Component*>& created,
                                  std::string& error) override;
    [[nodiscard]] std::vector<std::string> SceneNames() const;
    /// Builds a parsed scene document ({"objects": [...]}) of `file` into a scene, as a scene load
    /// does; false with every error of the document in `error`.
    [[nodiscard]] bool BuildSceneJson(const ContentValue& json, const std::string& file, Scene& into,
                                      std::vector<Component*>& created, std::string& error);

    /// An asset of a registered C++ type, loaded once per path; nullptr and error on failure.
    [[nodiscard]] std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path, std::string& error);
    template <class A>
    [[nodiscard]] std::shared_ptr<A> Load(const std::string& path, std::string& error) {
        return std::static_pointer_cast<A>(LoadAsset(typeid(A), path, error));
    }
    /// A data asset file ({"type": ..., fields}); every error of the file goes to report.
    [[nodiscard]] std::shared_ptr<DataAsset> LoadDataAsset(const std::string& path, ContentReport& report);
    /// Makes missing or broken pictures and similar soft asset problems count as content
    /// errors (the checker) instead of log lines the game goes on after.
    void SetStrictAssets(bool strict) { strictAssets_ = strict; }
    /// Drops cached assets (a test or a tool reading changed files).
    void ClearCache() { cache_.clear(); }

    // Asset lifetime (ContentLifetime.cpp). A scene load first decodes the pictures its file
    // names on worker threads and is built when they are ready; after it replaced the old
    // scenes, cached assets nothing refers to are dropped and sprites that were not drawn in
    // the last frames give their pixels back (a later draw decodes them again).
    enum class PreloadMode {
        None, // nothing is drawn: pictures are decoded only if something draws them
        WaitAcrossFrames, // frames go on (behind the loading cover) until the pictures are ready
        BlockAtLoad, // fixed-step runs: the load frame waits, so loads end on the same frame
    };
    /// Also decides whether large pictures first shown outside a load decode on workers (only
    /// while frames wait across a load: runs with fixed frames draw the same every time).
    void SetPreloadMode(PreloadMode mode);
    [[nodiscard]] PreloadMode GetPreloadMode() const { return preloadMode_; }
    [[nodiscard]] bool PrepareScene(const std::string& name) override;
    void ScenesReplaced() override;
    /// Drops what nothing uses (as after a scene load); returns the number of assets dropped.
    std::size_t ReleaseUnused();

    /// Builds a template's objects under parent (scene root when null) at a world position and
    /// rotation and runs their creation hooks; nullptr (with an error logged) when it is broken.
    GameObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// Builds an object tree from content into a scene; the lifecycle hooks are not run. Used by
    /// scene loads, instantiation and the checker. Returns the root, or nullptr with errors.
    GameObject* BuildTree(const ContentValue& object, const std::string& file, const std::string& pointer, Scene& scene,
                          Transform* parent, std::vector<Component*>& created, ContentReport& report);
    /// Checks one scene file without keeping anything (the content checker); a scene that builds
    /// is shown to inspect (its root objects, in file order) before it is taken down.
    void CheckScene(const std::string& name, ContentReport& report,
                    const std::function<void(const std::vector<GameObject*>& roots)>& inspect = {});

private:
    Engine& engine_;
    std::filesystem::path root_;
    std::vector<std::filesystem::path> overlays_;
    std::optional<ContentValue> project_;
    bool strictAssets_ = false;
    std::set<std::string> loadingDataAssets_; // guards against assets that refer back to themselves
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> cache_;
    struct PreloadPicture {
        std::filesystem::path file;
        int width = 0; // the size it is decoded at for the view; 0 x 0: the file's own
        int height = 0;
    };
    struct ScenePreload {
        std::uint64_t generation = 0;
        std::vector<PreloadPicture> pictures;
        std::vector<std::shared_ptr<const class Image>> decoded; // handed to the renderer
        int waitedFrames = 0;
    };
    // The pictures of the last completed load, kept until its scene has drawn them once.
    std::vector<std::shared_ptr<const class Image>> lastPreloaded_;
    std::map<std::string, ScenePreload> preloads_;
    std::uint64_t preloadGeneration_ = 0;
    PreloadMode preloadMode_ = PreloadMode::None;
};

/// Instantiates through the current engine's content database.
GameObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);

} // namespace Platform
