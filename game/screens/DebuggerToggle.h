#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Platform {
class GameObject;
template <class T>
class Fields;
} // namespace Platform

namespace Tovanel::ILVO {

/// Shows and hides the on-screen log mirror with F12. The mirror's object stands hidden in the
/// scene, so a normal start neither shows nor records anything; the first F12 creates it.
class DebuggerToggle final : public Platform::Component {
public:
    /// The object carrying the Debugger and its text.
    Platform::Handle<Platform::GameObject> debugger;

    /// Shows the mirror when hidden, hides it when shown.
    void Toggle();

    void Update() override;

    static void Describe(Platform::Fields<DebuggerToggle>& f);
};

} // namespace Tovanel::ILVO
