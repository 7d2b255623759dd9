#pragma once

#include "platform/engine/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Engine;
class Component;

/// Progress of one scene load; done at step 6 of a frame after the request.
struct SceneLoadRequest {
    std::string sceneName;
    bool done = false;
    bool succeeded = false;
    std::string error;
    std::uint64_t requestFrame = 0;
};

/// Where scenes come from (the content loader). BuildScene creates the scene's objects and
/// components with their fields set but runs no lifecycle hook; it lists the new components in
/// load order. On failure it leaves nothing behind and says why (every error of the file).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    [[nodiscard]] virtual bool HasScene(const std::string& name) const = 0;
    [[nodiscard]] virtual bool BuildScene(Engine& engine, Scene& into, std::vector<Component*>& created,
                                          std::string& error) = 0;
    /// Asked once per frame while a requested load waits: start what the scene needs ahead
    /// (decoding its pictures on worker threads) and answer true when it may be built.
    [[nodiscard]] virtual bool PrepareScene(const std::string& name) {
        (void)name;
        return true;
    }
    /// Called after a load has replaced the old scenes: release what nothing uses any more.
    virtual void ScenesReplaced() {}
};

/// Loads scenes by name. A load replaces every loaded scene (objects marked to survive stay)
/// and completes on a later frame.
class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// Sets where scenes are read from (not owned; must outlive the manager's use).
    void SetSource(SceneSource* source) { source_ = source; }
    [[nodiscard]] bool HasScene(const std::string& name) const { return source_ && source_->HasScene(name); }

    /// Requests a load; it completes at step 6 of the next frame (or later frames). mayComplete,
    /// when given, is asked once per frame while the load waits: the new scene replaces the old
    /// ones only on a frame it answers true (the source goes on preparing meanwhile).
    std::shared_ptr<const SceneLoadRequest> LoadScene(const std::string& name, std::function<bool()> mayComplete = {});
    /// Loads at once (start-up and tools); same result as a completed request.
    std::shared_ptr<const SceneLoadRequest> LoadSceneNow(const std::string& name);

    [[nodiscard]] Scene* GetSceneByName(const std::string& name) const;
    [[nodiscard]] bool IsLoaded(const std::string& name) const;
    /// The most recently loaded scene (objects created at run time go there).
    [[nodiscard]] Scene& ActiveScene();
    [[nodiscard]] const std::string& ActiveSceneName() const;
    [[nodiscard]] Scene& PersistentScene() { return *persistent_; }
    [[nodiscard]] std::vector<Scene*> LoadedScenes() const;

    /// Called by a load when it has completed (successfully or not).
    std::uint64_t AddLoadedListener(std::function<void(const SceneLoadRequest&)> listener);
    void RemoveLoadedListener(std::uint64_t id);

    /// Step 6 of the frame: completes the loads requested in an earlier frame.
    void CompletePendingLoads(std::uint64_t frameCount);
    /// After step 7: tells the source that scenes were replaced, once their objects are gone.
    void ReleaseAfterReplacedScenes();

private:
    void Complete(SceneLoadRequest& request);

    Engine& engine_;
    SceneSource* source_ = nullptr;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    struct PendingLoad {
        std::shared_ptr<SceneLoadRequest> request;
        std::function<bool()> mayComplete;
    };
    std::vector<PendingLoad> pending_;
    std::vector<std::pair<std::uint64_t, std::function<void(const SceneLoadRequest&)>>> listeners_;
    std::uint64_t nextListener_ = 1;
    bool scenesReplaced_ = false;
    friend class Engine;
    friend class ContentDatabase;
};

} // namespace Platform
