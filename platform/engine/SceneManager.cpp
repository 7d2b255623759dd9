/*
 * Loads scenes by name and swaps them in for the current ones. LoadScene queues a request that
 * CompletePendingLoads finishes in a later frame, while LoadSceneNow completes it before
 * returning; both end in Complete, which builds the scene, destroys the old ones, runs the
 * creation hooks and tells the listeners. The persistent scene is kept apart from the replaceable
 * list, so a load leaves it alone. ReleaseAfterReplacedScenes later tells the source that a swap
 * took place.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <utility>

namespace Platform {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", true)) {
    persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

std::shared_ptr<const SceneLoadRequest> SceneManager::LoadScene(const std::string& name,
                                                                std::function<bool()> mayComplete) {
    auto request = std::make_shared<SceneLoadRequest>();
    request->sceneName = name;
    request->requestFrame = engine_.GetTime().FrameCount();
    pending_.push_back({request, std::move(mayComplete)});
    return request;
}

// Old scenes are destroyed inside this call, so the caller must not rely on their objects
// afterwards. The returned request already holds the outcome.
std::shared_ptr<const SceneLoadRequest> SceneManager::LoadSceneNow(const std::string& name) {
    auto request = std::make_shared<SceneLoadRequest>();
    request->sceneName = name;
    request->requestFrame = engine_.GetTime().FrameCount();
    Complete(*request);
    return request;
}

void SceneManager::CompletePendingLoads(std::uint64_t frameCount) {
    if (pending_.empty()) return;
    std::vector<std::shared_ptr<SceneLoadRequest>> due;
    std::vector<PendingLoad> later;
    for (auto& p : pending_) {
        // With no source, or a name the source does not know, the load counts as prepared, so it
        // fails in Complete instead of waiting forever.
        SceneLoadRequest& r = *p.request;
        // A load whose assets are still on their way waits for a later frame; its requester may
        // hold it longer. Both are asked every frame: preparing goes on while the load is held.
        const bool prepared = !source_ || !source_->HasScene(r.sceneName) || source_->PrepareScene(r.sceneName);
        const bool allowed = !p.mayComplete || p.mayComplete();
        // A request made in frame 10 completes in frame 11 at the earliest.
        if (r.requestFrame < frameCount && prepared && allowed) {
            due.push_back(std::move(p.request));
        } else {
            later.push_back(std::move(p));
        }
    }
    // The queue is settled before any load completes, so a LoadScene call from a hook or listener
    // joins it and waits for a later frame.
    pending_ = std::move(later);
    for (auto& r : due) Complete(*r);
}

void SceneManager::Complete(SceneLoadRequest& request) {
    request.done = true;
    if (!source_ || !source_->HasScene(request.sceneName)) {
        request.error = "no scene named \"" + request.sceneName + "\"";
        Log::Error("Scene load failed: " + request.error);
    } else {
        // Build the new scene beside the old ones; only a scene without errors replaces them.
        auto scene = std::make_unique<Scene>(request.sceneName, false);
        std::vector<Component*> created;
        std::string error;
        // A refused build leaves the current scenes in place, because nothing has been destroyed
        // yet.
        if (!source_->BuildScene(engine_, *scene, created, error)) {
            request.error = error;
            Log::Error("Scene \"" + request.sceneName + "\" refused: " + error);
        } else {
            // Emptying the list first means lookups made during destruction no longer find the old
            // scenes.
            auto old = std::exchange(scenes_, {});
            for (auto& s : old) {
                // A copy, so changes to the scene's root list during destruction do not affect the
                // list passed on.
                std::vector<GameObject*> roots = s->roots_;
                engine_.DestroyImmediate(roots);
                s->loaded_ = false;
            }
            scene->loaded_ = true;
            scenes_.push_back(std::move(scene));
            request.succeeded = true;
            // Runs after the scene is listed, so the hooks can already find it by name or as the
            // active scene.
            engine_.RunCreationHooks(std::move(created));
            scenesReplaced_ = true;
        }
    }
    // Listeners hear of failures too. Iterating a copy lets them add or remove listeners; one
    // removed during this round may still be called once.
    auto listeners = listeners_;
    for (auto& [id, l] : listeners) l(request);
}

void SceneManager::ReleaseAfterReplacedScenes() {
    if (!scenesReplaced_) return;
    // Several swaps between two calls lead to a single notification.
    scenesReplaced_ = false;
    if (source_) source_->ScenesReplaced();
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_) {
        if (s->name_ == name) return s.get();
    }
    return nullptr;
}

bool SceneManager::IsLoaded(const std::string& name) const { return GetSceneByName(name) != nullptr; }

// Creates an empty scene when none is loaded, so the reference is always valid on return;
// ActiveSceneName gives an empty name instead and creates nothing.
Scene& SceneManager::ActiveScene() {
    if (scenes_.empty()) {
        auto s = std::make_unique<Scene>("Untitled", false);
        s->loaded_ = true;
        scenes_.push_back(std::move(s));
    }
    return *scenes_.back();
}

const std::string& SceneManager::ActiveSceneName() const {
    static const std::string kNone;
    return scenes_.empty() ? kNone : scenes_.back()->name_;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

std::uint64_t SceneManager::AddLoadedListener(std::function<void(const SceneLoadRequest&)> listener) {
    std::uint64_t id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveLoadedListener(std::uint64_t id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
}

} // namespace Platform
