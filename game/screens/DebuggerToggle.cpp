/*
 * Checks F12 in each Update and flips the linked object's active flag.
 */
#include "game/screens/DebuggerToggle.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

namespace Tovanel::ILVO {

void DebuggerToggle::Describe(Platform::Fields<DebuggerToggle>& f) { f.Field("debugger", &DebuggerToggle::debugger); }

void DebuggerToggle::Toggle() {
    // The object's own flag decides the direction, so there is no second shown state to keep in
    // step; an empty handle does nothing.
    if (Platform::GameObject* object = debugger.Get()) object->SetActive(!object->IsActiveSelf());
}

void DebuggerToggle::Update() {
    if (GetEngine().Service<Platform::Input>().GetKeyDown(Platform::Key::F12)) Toggle();
}

} // namespace Tovanel::ILVO
