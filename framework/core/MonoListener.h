#pragma once

#include "framework/core/DispatcherListener.h"

#include "platform/engine/Component.h"

namespace Tovanel::Framework {

/// Base of scene components that take frame ticks or game-state announcements from the
/// dispatcher instead of the engine's own hooks. Each subscription is held at most once, however
/// often it is registered; all of them are dropped when the component is destroyed (by
/// OnDestroy, and in any case by the destructor).
class MonoListener : public Platform::Component, public DispatcherListener {
public:
    MonoListener() : DispatcherListener(RepeatedRegister::Ignored) {}

    /// The when-destroyed hook: drops the subscriptions. An override calls this (or
    /// TearDownListeners) unless it wants to keep them until the component's memory goes.
    void OnDestroy() override { TearDownListeners(); }
};

} // namespace Tovanel::Framework
