/*
 * Keeps an object's active flag, scene membership and component list consistent. A scene lists
 * only its root objects, so changes of parent or persistence must update both that list and the
 * scene pointer of every descendant. Activity changes are worked out here, but the engine applies
 * them to the subtree and runs the hooks.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>

namespace Platform {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// Hides a component from lookups as soon as its destruction begins, even while its OnDestroy is
// still running.
bool GameObject::IsUsable(const Component& c) { return !c.destroyed_; }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    RefreshActiveInHierarchy(was);
}

void GameObject::RefreshActiveInHierarchy(bool wasActive) {
    Transform* p = transform_.Parent();
    bool now = activeSelf_ && (!p || p->GetGameObject().activeInHierarchy_);
    // Under an inactive parent, SetActive(true) changes only activeSelf_: the result stays false
    // and no hooks run.
    if (now == wasActive) {
        activeInHierarchy_ = now;
        return;
    }
    engine_->OnActiveChanged(*this, now);
}

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < kLayerCount && "object layers are 0-31");
    // Without asserts, 40 becomes 31 and -1 becomes 0.
    layer_ = std::clamp(layer, 0, kLayerCount - 1);
}

void GameObject::SetSurvivesSceneLoads(bool survive) {
    if (transform_.Parent()) transform_.SetParent(nullptr, true); // only roots can survive
    SceneManager& sm = engine_->Scenes();
    Scene* target = survive ? &sm.PersistentScene() : &sm.ActiveScene();
    if (target == scene_) return;
    // Must come before scene_ is overwritten, or the old scene would keep listing this root.
    if (scene_) std::erase(scene_->roots_, this);
    scene_ = target;
    scene_->roots_.push_back(this);
    // The whole tree moves with its root.
    std::vector<Transform*> stack(transform_.Children().begin(), transform_.Children().end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->GetGameObject().scene_ = target;
        stack.insert(stack.end(), t->Children().begin(), t->Children().end());
    }
}

bool GameObject::SurvivesSceneLoads() const { return scene_ && scene_->IsPersistent(); }

void GameObject::OnParentChanged() {
    // Roots are listed by their scene; children by their parent's transform.
    Transform* p = transform_.Parent();
    if (p) {
        if (scene_) std::erase(scene_->roots_, this);
        Scene* parentScene = p->GetGameObject().scene_;
        scene_ = parentScene;
    } else if (scene_) {
        // The object may already be listed, and a second entry would make it appear twice among
        // the roots.
        if (std::find(scene_->roots_.begin(), scene_->roots_.end(), this) == scene_->roots_.end()) {
            scene_->roots_.push_back(this);
        }
    }
    // Children follow their root's scene.
    std::vector<Transform*> stack(transform_.Children().begin(), transform_.Children().end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->GetGameObject().scene_ = scene_;
        stack.insert(stack.end(), t->Children().begin(), t->Children().end());
    }
}

int GameObject::RootSiblingIndex() const {
    if (!scene_) return 0;
    auto& r = scene_->roots_;
    // An object missing from the list, such as a child, yields the list size.
    return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::SetRootSiblingIndex(int index) {
    if (!scene_) return;
    auto& r = scene_->roots_;
    // The index counts positions without this object: in [A, B, C], moving A to 2 gives [B, C, A],
    // and 5 is clamped to 2.
    std::erase(r, this);
    index = std::clamp(index, 0, static_cast<int>(r.size()));
    r.insert(r.begin() + index, this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, int executionOrder, std::string typeName,
                              bool runHooks) {
    Component& c = *component;
    c.gameObject_ = this;
    c.executionOrder_ = executionOrder;
    c.typeName_ = std::move(typeName);
    components_.push_back(std::move(component));
    // Without hooks the component is not marked ready, so activating its object skips it until the
    // caller runs RunCreationHooks.
    if (runHooks) engine_->RunCreationHooks({&c});
    return c;
}

} // namespace Platform
