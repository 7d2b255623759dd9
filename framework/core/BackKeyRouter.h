#pragma once

#include "framework/core/Event.h"

#include "platform/engine/Component.h"

namespace Platform {
class Engine;
template <class T>
class Fields;
} // namespace Platform

namespace Tovanel::Framework {

/// Turns the back key (Escape on the desktop; the phone's back button arrives as the same key)
/// into the back action of the screen on top: the shown UIScreens are asked through ButtonBack,
/// the top-most first (higher canvas sort order first, then the screen created last), until one
/// handles it. When none does, OnBackUnhandled is raised (the start menu with nothing open:
/// the application may quit). One router per game, on an object that survives scene loads.
class BackKeyRouter final : public Platform::Component {
public:
    /// Raised when a back press found no screen that handled it.
    static Event<> OnBackUnhandled;

    /// Gives one back press to the shown screens; true when a screen handled it.
    static bool RouteBack(Platform::Engine& engine);

    void Update() override;

    static void Describe(Platform::Fields<BackKeyRouter>&) {}
};

} // namespace Tovanel::Framework
