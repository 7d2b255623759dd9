#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Platform {

class Engine;
class GameObject;
class Transform;

/// Base of everything attached to a scene object. The engine calls the hooks below in the
/// order of the frame (see Engine::Step) and of the lifecycle:
/// Awake when created (or when the object is first activated), OnEnable when it becomes active
/// and enabled, Start just before its first Update, OnDisable, OnDestroy.
/// Hooks are public virtuals so that content-built components need no friendship; only the
/// engine calls them.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] GameObject& GetGameObject() const { return *gameObject_; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] Engine& GetEngine() const;
    /// The object's name (components are named after their object).
    [[nodiscard]] const std::string& Name() const;

    [[nodiscard]] bool IsEnabled() const { return enabled_; }
    /// Enables or disables the component; OnEnable/OnDisable follow when its object is active.
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    /// Starts a routine owned by this component: its first step runs inside this call; it is
    /// stopped when the component is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one routine at once (a stopped or finished one is ignored).
    void StopRoutine(const RoutineHandle& routine);
    /// Stops every routine this component owns.
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Every hook's base does nothing, so an override may call it or not. The frame loop skips
    // the periodic hooks of a type that does not override them (see NoteOverriddenHooks).
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Tells the frame loop which periodic hooks type T overrides, so that the others are never
    /// called. AddComponent and content registration call it; a component attached without it
    /// gets all three calls.
    template <class T>
    static void NoteOverriddenHooks(Component& component) {
        static_assert(std::is_base_of_v<Component, T>);
        // &T::Update names Component::Update exactly when no class between them overrides it.
        component.wantsUpdate_ = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
        component.wantsLateUpdate_ = !std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>;
        component.wantsFixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>;
    }

    /// Lower runs its creation hooks earlier within one load; set by the type's registration.
    [[nodiscard]] int ExecutionOrder() const { return executionOrder_; }
    /// The registered type name, when built from content ("" for code-only components).
    [[nodiscard]] const std::string& TypeName() const { return typeName_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class ComponentFactoryAccess;

    GameObject* gameObject_ = nullptr;
    std::string typeName_;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool lifecycleReady_ = false; // false while a load is still building it
    bool awoken_ = false;
    bool enableNotified_ = false; // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    bool wantsFixedUpdate_ = true;
    int updateSlot_ = -1;
};

} // namespace Platform

#include "platform/engine/GameObject.h"

namespace Platform {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
} // namespace Platform
