#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

class Component;
class Engine;
class Scene;

inline constexpr int kLayerCount = 32;

/// A scene object: a name, an active flag, an object layer (0-31), a transform and components.
/// Created and destroyed through the Engine, which owns it.
class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    [[nodiscard]] const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] Transform& GetTransform() { return transform_; }
    [[nodiscard]] const Transform& GetTransform() const { return transform_; }
    [[nodiscard]] Engine& GetEngine() const { return *engine_; }
    [[nodiscard]] Scene* GetScene() const { return scene_; }

    [[nodiscard]] bool IsActiveSelf() const { return activeSelf_; }
    [[nodiscard]] bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object; the lifecycle hooks of its subtree follow.
    void SetActive(bool active);

    [[nodiscard]] int Layer() const { return layer_; }
    /// Sets the object layer; values outside 0-31 are clamped (and assert in debug builds).
    void SetLayer(int layer);

    /// Marks a root object to survive scene loads (it moves to the persistent scene).
    void SetSurvivesSceneLoads(bool survive);
    [[nodiscard]] bool SurvivesSceneLoads() const;

    /// Attaches a new component; its Awake/OnEnable run now when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T::template NoteOverriddenHooks<T>(*owned);
        T& ref = *owned;
        Attach(std::move(owned), ExecutionOrderOf<T>(), "", true);
        return ref;
    }
    /// Attaches an already built component. With runHooks false the caller (a content load)
    /// runs the creation hooks later for the whole batch.
    Component& Attach(std::unique_ptr<Component> component, int executionOrder, std::string typeName, bool runHooks);

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsUsable(*c)) return t;
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsUsable(*c)) out.push_back(t);
        }
        return out;
    }
    /// Depth first, this object included; inactive objects only with includeInactive.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children()) {
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then each parent.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->Parent()) {
            if (T* c = t->GetGameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Transform;
    friend class Engine;
    friend class SceneManager;

    template <class T>
    static constexpr int ExecutionOrderOf() {
        if constexpr (requires { T::kExecutionOrder; }) {
            return T::kExecutionOrder;
        } else {
            return 0;
        }
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.Children())
            child->GetGameObject().CollectInChildren<T>(out, includeInactive);
    }
    static bool IsUsable(const Component& c);

    void OnParentChanged();
    void RefreshActiveInHierarchy(bool wasActive);
    int RootSiblingIndex() const;
    void SetRootSiblingIndex(int index);

    Engine* engine_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    std::size_t storeIndex_ = 0;
};

} // namespace Platform
