#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <cstdint>

namespace Platform {

/// What a component is to the layout pass, worked out once per concrete type: the pass runs
/// every frame over every control, and a dynamic_cast per component and question is the
/// larger part of its cost otherwise.
enum UiRole : std::uint32_t {
    kUiRectTransform = 1u << 0,
    kUiGraphic = 1u << 1,
    kUiLayoutGroup = 1u << 2,
    kUiRectMask = 1u << 3,
    kUiAspectRatioFitter = 1u << 4,
    kUiContentSizeFitter = 1u << 5,
    kUiLayoutElement = 1u << 6,
    kUiCanvas = 1u << 7,
    kUiBackFaceCulling = 1u << 8,
};

/// The roles of a component's concrete type.
[[nodiscard]] std::uint32_t UiRolesOf(const Component& c);

/// The first enabled, live component of the object with the role, as T (a class that has that
/// role and derives from Component), or nullptr.
template <class T>
[[nodiscard]] T* FindUiComponent(const GameObject& o, std::uint32_t role) {
    for (const auto& c : o.Components()) {
        if ((UiRolesOf(*c) & role) && c->IsEnabled() && c->IsAlive()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

/// The nearest enabled component with the role on the object or above it, as T, or nullptr.
template <class T>
[[nodiscard]] T* FindUiComponentInParent(const GameObject& o, std::uint32_t role) {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        if (T* c = FindUiComponent<T>(t->GetGameObject(), role)) return c;
    }
    return nullptr;
}

} // namespace Platform
