#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Random.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Platform {

class Component;

/// The one root of the engine: it owns every scene object, the clocks, the random generator,
/// the routine scheduler, the scene manager and the engine-wide services, and runs the frame.
/// A test builds a fresh one; the most recently built live engine is Engine::Current().
///
/// Frame order (Step): 1 poll events, 2 fixed steps, 3 Start/Update, 4 frame and timed routine
/// waits, 5 LateUpdate, 6 scene loads, 7 deferred destroys, 8 render, 9 end-of-frame routines.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live engine; asserts when there is none.
    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static Engine* CurrentOrNull();

    [[nodiscard]] Time& GetTime() { return time_; }
    [[nodiscard]] Random& GetRandom() { return random_; }
    [[nodiscard]] RoutineScheduler& Routines() { return routines_; }
    [[nodiscard]] SceneManager& Scenes() { return scenes_; }

    /// Creates an active object at the scene root of the active scene, or under parent.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    /// Creates an object for a load in progress: no hooks run until the load finishes.
    GameObject& CreateGameObjectInScene(std::string name, Scene& scene, Transform* parent);

    /// Destroys at step 7 of this frame (a second request is ignored).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Destroys now: OnDisable/OnDestroy run and handles empty at once; memory is released at
    /// step 7 so that a component may destroy itself from its own hook.
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    /// Destroys many objects now (a scene unload) with a single clean-up pass.
    void DestroyImmediate(const std::vector<GameObject*>& objects);

    /// Runs Awake/OnEnable of a finished load's components, in load order, with the types'
    /// execution order applied (stable within one order).
    void RunCreationHooks(std::vector<Component*> components);

    /// Runs one frame that lasted unscaledDeltaSeconds.
    void Step(float unscaledDeltaSeconds);

    /// Backend hooks for steps 1 and 8.
    void SetPollEvents(std::function<void()> poll) { pollEvents_ = std::move(poll); }
    void SetRender(std::function<void()> render) { render_ = std::move(render); }

    /// An engine-wide service, built on first use as T(Engine&) and destroyed with the engine
    /// after every scene object.
    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return static_cast<ServiceHolder<T>*>(it->second.get())->value;
        auto holder = std::make_unique<ServiceHolder<T>>(*this);
        T& ref = holder->value;
        serviceOrder_.push_back(std::type_index(typeid(T)));
        services_.emplace(std::type_index(typeid(T)), std::move(holder));
        return ref;
    }
    template <class T>
    [[nodiscard]] T* FindService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : &static_cast<ServiceHolder<T>*>(it->second.get())->value;
    }

    /// Number of live objects.
    [[nodiscard]] std::size_t ObjectCount() const { return objects_.size() - storeHoles_; }
    /// First component of type T on an object active in the hierarchy (any object with
    /// includeInactive).
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || (!includeInactive && !o->IsActiveInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (!o || (!includeInactive && !o->IsActiveInHierarchy())) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    /// An active object by name, or nullptr.
    [[nodiscard]] GameObject* Find(const std::string& name) const;

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <class T>
    struct ServiceHolder final : ServiceBase {
        explicit ServiceHolder(Engine& e) : value(e) {}
        T value;
    };

    // Lifecycle transitions.
    void Awaken(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void EnsureStarted(Component& c);
    void OnActiveChanged(GameObject& root, bool nowActive);
    void DestroySubtree(GameObject& object);
    void FinishDestroyedObject(GameObject& object);
    void RemoveFromStore(GameObject& object);
    void CompactStore();
    void DestroyComponentNow(Component& c);
    void RunPendingDestroys();
    void RunUpdates();
    void RunLateUpdates();
    void RunFixedUpdates();

    Time time_;
    Random random_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_; // slots of destroyed objects are null until compacted
    std::size_t storeHoles_ = 0;
    int destroyDepth_ = 0;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Handle<GameObject>> pendingObjectDestroys_;
    std::vector<Handle<Component>> pendingComponentDestroys_;
    std::vector<Component*> updaters_; // enabled components in the order they became enabled
    std::size_t updaterHoles_ = 0;
    std::unordered_map<std::type_index, std::unique_ptr<ServiceBase>> services_;
    std::vector<std::type_index> serviceOrder_;
    std::function<void()> pollEvents_;
    std::function<void()> render_;
    SceneManager scenes_; // last: its destructor still sees the object store
};

} // namespace Platform
