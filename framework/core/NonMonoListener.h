#pragma once

#include "framework/core/DispatcherListener.h"

namespace Tovanel::Framework {

/// Base of plain objects (services, the state machine's facade) that take frame ticks or
/// game-state announcements. Each Register operation is meant to be called once per object.
/// The owner calls Teardown (or single Unregister operations) before letting go of it; the
/// destructor drops whatever is still held.
class NonMonoListener : public DispatcherListener {
public:
    NonMonoListener() : DispatcherListener(RepeatedRegister::Subscribes) {}

    /// Drops the subscriptions (the base calls TearDownListeners).
    virtual void Teardown() { TearDownListeners(); }
};

} // namespace Tovanel::Framework
