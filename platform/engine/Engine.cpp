/*
 * Owns the scene objects and drives their components through creation, the hooks of each frame and
 * destruction; Step fixes the order within a frame. Enabled components sit in updaters_ and
 * objects in objects_, and each knows its own index there. Removal nulls the slot and the gaps are
 * closed later, so loops over these lists keep valid indices while hooks change them. Destroyed
 * objects and components move to graveyards, which keeps raw pointers held by running code valid
 * until RunPendingDestroys or the destructor frees them.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Component.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cassert>

namespace Platform {
namespace {
Engine* gCurrent = nullptr;
} // namespace

Engine::Engine() : routines_(time_), scenes_(*this) { gCurrent = this; }

Engine::~Engine() {
    // Objects go first (their OnDestroy may still use services), then services, newest first.
    std::vector<GameObject*> roots;
    // Collected first because DestroyImmediate compacts objects_, which must not happen while it
    // is being iterated. Children go with their roots.
    for (auto& o : objects_) {
        if (o && !o->transform_.Parent()) roots.push_back(o.get());
    }
    // A root that an earlier root's hook has destroyed is still in graveyard_, so the call can
    // read its flag and return.
    for (GameObject* r : roots) DestroyImmediate(*r);
    graveyard_.clear();
    componentGraveyard_.clear();
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    // An engine built or stepped after this one stays current.
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::Current() {
    assert(gCurrent && "no engine has been built");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() { return gCurrent; }

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
    // A child joins its parent's scene; the active scene is used only when there is no parent.
    return CreateGameObjectInScene(std::move(name),
                                   parent ? *parent->GetGameObject().GetScene() : scenes_.ActiveScene(), parent);
}

GameObject& Engine::CreateGameObjectInScene(std::string name, Scene& scene, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    // Must equal the object's position in objects_, as RemoveFromStore finds the slot by it.
    o.storeIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    o.scene_ = &scene;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        o.activeInHierarchy_ = parent->GetGameObject().activeInHierarchy_;
    } else {
        scene.roots_.push_back(&o);
    }
    return o;
}

void Engine::RunCreationHooks(std::vector<Component*> components) {
    // Stable, so components of equal order keep the order in which the caller listed them.
    std::stable_sort(components.begin(), components.end(),
                     [](const Component* a, const Component* b) { return a->executionOrder_ < b->executionOrder_; });
    // All are marked before any hook runs, because OnActiveChanged passes over unmarked components
    // when a hook activates an object of this batch.
    for (Component* c : components) c->lifecycleReady_ = true;
    // Hooks may destroy components later in the list; a handle shows that where a raw pointer
    // would not.
    std::vector<Handle<Component>> handles(components.begin(), components.end());
    for (auto& h : handles) {
        Component* c = h.Get();
        if (!c || c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        Awaken(*c);
        // Awake may have destroyed or disabled the component or deactivated its object, so
        // everything is checked again. Each component gets Awake and OnEnable before the next one
        // gets Awake.
        if (h && c->enabled_ && c->gameObject_->activeInHierarchy_) Enable(*c);
    }
}

void Engine::Awaken(Component& c) {
    if (c.awoken_) return;
    // Set before the hook, so an activation from inside Awake cannot run it twice.
    c.awoken_ = true;
    c.Awake();
}

void Engine::Enable(Component& c) {
    if (c.enableNotified_ || c.destroyed_) return;
    c.enableNotified_ = true;
    // The slot is recorded before OnEnable runs, so that a component disabling itself there is
    // taken out correctly.
    c.updateSlot_ = static_cast<int>(updaters_.size());
    updaters_.push_back(&c);
    c.OnEnable();
}

void Engine::Disable(Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    if (c.updateSlot_ >= 0) {
        // Nulled and not erased: an update pass may be walking the list by index, and erasing
        // would shift the components behind this one.
        updaters_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
        ++updaterHoles_;
        c.updateSlot_ = -1;
    }
    c.OnDisable();
}

void Engine::EnsureStarted(Component& c) {
    if (c.started_) return;
    c.started_ = true;
    c.Start();
}

void Engine::OnActiveChanged(GameObject& root, bool nowActive) {
    // Flags first for the whole subtree, then hooks, so hooks see a consistent hierarchy.
    std::vector<GameObject*> changed;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        Transform* p = o->transform_.Parent();
        bool should = o->activeSelf_ && (!p || p->GetGameObject().activeInHierarchy_);
        // A descendant whose flag stays the same shields its whole subtree. For example, a child
        // with activeSelf_ false under a newly activated parent stays inactive, and so do its
        // children.
        if (o != &root && should == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = should;
        changed.push_back(o);
        // Pushed in reverse so that the children are popped, and get their hooks, in their own
        // order.
        for (auto it = o->transform_.Children().rbegin(); it != o->transform_.Children().rend(); ++it) {
            stack.push_back(&(*it)->GetGameObject());
        }
    }
    if (nowActive) {
        std::vector<Component*> comps;
        for (GameObject* o : changed) {
            for (auto& c : o->components_) {
                if (c->lifecycleReady_ && !c->destroyed_) comps.push_back(c.get());
            }
        }
        RunCreationHooks(std::move(comps));
    } else {
        std::vector<Handle<Component>> comps; // one buffer for the whole subtree
        for (GameObject* o : changed) {
            comps.clear();
            for (auto& c : o->components_) comps.emplace_back(c.get());
            for (auto& h : comps) {
                if (Component* c = h.Get()) {
                    Disable(*c);
                    // Disable leaves routines running, so deactivation stops them here, also for
                    // components that were not enabled.
                    routines_.StopAllOwnedBy(c);
                }
            }
        }
    }
}

void Engine::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    for (auto& h : pendingObjectDestroys_) {
        if (h.Get() == &object) return;
    }
    // Only queued; the object lives on until RunPendingDestroys, near the end of Step.
    pendingObjectDestroys_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.destroyed_) return;
    // A component may be queued twice, since DestroyImmediate returns at once for a destroyed one.
    pendingComponentDestroys_.emplace_back(&component);
}

void Engine::DestroyImmediate(Component& c) {
    if (c.destroyed_) return;
    if (c.enableNotified_) Disable(c);
    routines_.StopAllOwnedBy(&c);
    // Set before OnDestroy so that a destroy call from inside the hook returns at once. OnDestroy
    // is kept for components whose Awake ran.
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    c.MarkDestroyed();
    // Again, because OnDestroy may have started new routines.
    routines_.StopAllOwnedBy(&c);
    auto& comps = c.gameObject_->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != comps.end()) {
        // Kept alive because the caller may be one of this component's own methods.
        componentGraveyard_.push_back(std::move(*it));
        comps.erase(it);
    }
}

void Engine::DestroyImmediate(GameObject& object) {
    if (object.destroyed_) return;
    ++destroyDepth_;
    // Deactivating first gives the whole subtree its OnDisable before any OnDestroy in it runs.
    if (object.activeInHierarchy_) {
        object.activeSelf_ = false;
        OnActiveChanged(object, false);
    }
    DestroySubtree(object);
    // Hooks can call back into here; only the outermost call compacts the store.
    if (--destroyDepth_ == 0) CompactStore();
}

void Engine::DestroyImmediate(const std::vector<GameObject*>& objects) {
    ++destroyDepth_;
    for (GameObject* o : objects) {
        // An earlier entry may have taken this one with it, as a parent does its child.
        if (o && o->IsAlive()) DestroyImmediate(*o);
    }
    if (--destroyDepth_ == 0) CompactStore();
}

void Engine::DestroySubtree(GameObject& object) {
    // Depth first without recursion and with one set of buffers for the whole subtree: a
    // level's content is thousands of objects, and a buffer per object costs more than the
    // hooks. Each object's components go before its children, and its own clean-up after theirs.
    struct Visit {
        GameObject* object;
        bool childrenDone;
    };
    std::vector<Visit> stack{{&object, false}};
    std::vector<Component*> comps;
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        GameObject& o = *visit.object;
        // Each object is popped twice. For P with children A and B: components of P, components of
        // A, finish A, components of B, finish B, finish P.
        if (visit.childrenDone) {
            FinishDestroyedObject(o);
            continue;
        }
        if (&o != &object && o.destroyed_) continue; // a hook of an earlier object destroyed it
        o.destroyed_ = true;
        comps.clear();
        // A copy, since hooks may add or remove components; removed ones stay readable in
        // componentGraveyard_.
        for (auto& c : o.components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            if (c->enableNotified_) Disable(*c);
            c->destroyed_ = true;
            routines_.StopAllOwnedBy(c);
            if (c->awoken_) c->OnDestroy();
            c->MarkDestroyed();
        }
        stack.push_back({&o, true});
        const auto& children = o.transform_.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({&(*it)->GetGameObject(), false});
    }
}

void Engine::FinishDestroyedObject(GameObject& object) {
    object.MarkDestroyed();
    // Read before the link is cut, because the root test below needs the parent the object had.
    Transform* parent = object.transform_.parent_;
    if (parent && parent->GetGameObject().destroyed_) {
        // The parent is going too and drops its whole child list at once: erasing each child
        // from it would make destroying a level's content quadratic in its pieces.
        object.transform_.parent_ = nullptr;
    } else {
        object.transform_.DetachFromParent();
    }
    for (Transform* child : object.transform_.children_) child->parent_ = nullptr;
    object.transform_.children_.clear();
    // Only an object without a parent is one of its scene's roots.
    if (!parent && object.scene_) std::erase(object.scene_->roots_, &object);
    RemoveFromStore(object);
}

void Engine::RemoveFromStore(GameObject& object) {
    // The slot stays null until the outermost destroy call ends, so removing many objects
    // (a scene unload) costs one pass instead of one shift per object.
    std::size_t i = object.storeIndex_;
    if (i >= objects_.size() || objects_[i].get() != &object) return;
    graveyard_.push_back(std::move(objects_[i]));
    ++storeHoles_;
}

void Engine::CompactStore() {
    if (storeHoles_ == 0) return;
    std::erase(objects_, nullptr);
    // Every object behind a removed slot has moved, so all indices are written anew.
    for (std::size_t k = 0; k < objects_.size(); ++k) objects_[k]->storeIndex_ = k;
    storeHoles_ = 0;
}

void Engine::RunPendingDestroys() {
    // Taken out of the member first, so component destroys queued by these hooks wait for the next
    // run. Objects queued by them still go in this one, as that list is taken afterwards.
    auto comps = std::move(pendingComponentDestroys_);
    for (auto& h : comps) {
        if (Component* c = h.Get()) DestroyImmediate(*c);
    }
    auto objects = std::move(pendingObjectDestroys_);
    for (auto& h : objects) {
        if (GameObject* o = h.Get()) DestroyImmediate(*o);
    }
    graveyard_.clear();
    componentGraveyard_.clear();
}

void Engine::RunFixedUpdates() {
    // The count is fixed up front: components enabled during the pass are appended behind it and
    // wait for the next pass.
    std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (!c) continue;
        EnsureStarted(*c);
        // Start may have disabled the component, which nulls the slot, or disabled and enabled it
        // again, which moves it to a new one.
        if (updaters_[i] == c && c->wantsFixedUpdate_) c->FixedUpdate();
    }
}

void Engine::RunUpdates() {
    std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (!c) continue;
        EnsureStarted(*c);
        if (updaters_[i] == c && c->wantsUpdate_) c->Update();
    }
}

void Engine::RunLateUpdates() {
    std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A component enabled during this frame's update pass has not started yet, so its first
        // LateUpdate waits until it has.
        if (Component* c = updaters_[i]; c && c->started_ && c->wantsLateUpdate_) c->LateUpdate();
    }
    // Close the holes left by disabled components, keeping the enable order.
    if (updaterHoles_ > updaters_.size() / 4 + 16) {
        // With 100 slots this waits for more than 100 / 4 + 16 = 41 holes. No pass is walking the
        // list at this point, and the slots must be renumbered because Disable writes through
        // them.
        std::erase(updaters_, nullptr);
        for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updateSlot_ = static_cast<int>(i);
        updaterHoles_ = 0;
    }
}

void Engine::Step(float unscaledDeltaSeconds) {
    // With several engines, the one being stepped is current for its hooks.
    gCurrent = this;
    time_.BeginFrame(unscaledDeltaSeconds);
    if (pollEvents_) pollEvents_();
    while (time_.ConsumeFixedStep()) RunFixedUpdates();
    RunUpdates();
    routines_.ResumeFrameWaits(time_.FrameCount());
    RunLateUpdates();
    scenes_.CompletePendingLoads(time_.FrameCount());
    // Queued destroys run after all update hooks and before render_, which then finds those
    // objects gone.
    RunPendingDestroys();
    scenes_.ReleaseAfterReplacedScenes(); // now that the old scenes' objects are truly gone
    if (render_) render_();
    routines_.ResumeEndOfFrameWaits();
}

GameObject* Engine::Find(const std::string& name) const {
    for (const auto& o : objects_) {
        // Slots can be null during a destroy call. Inactive objects are not found, and of several
        // with one name the earliest created wins.
        if (o && o->activeInHierarchy_ && o->name_ == name) return o.get();
    }
    return nullptr;
}

} // namespace Platform
