/*
 * Lets a marked place act as a hint target whose hinting can depend on another object. Awake
 * resolves the carrier's hint target and then announces the pointer; IsHinting later asks that
 * target.
 */
#include "game/hints/HintPointer.h"

#include "game/puzzle/PuzzleTerms.h"

#include "platform/content/Registration.h"
#include "platform/engine/GameObject.h"

namespace Tovanel::ILVO {
Framework::Event<const void*, const HintPointer::NewHintArgs&> HintPointer::OnNewHint;

HintHandle MakeHintHandle(IHint* hint) {
    const auto* owner = dynamic_cast<const Platform::Object*>(hint);
    // The cast gives null both for a null hint and for one that is no Platform::Object, so either
    // yields an empty handle.
    return HintHandle::FromOwner(owner, owner ? hint : nullptr);
}

std::string HintText(IHint* hint) { return hint ? TransformText(hint->HintTransform()) : std::string("null"); }

void HintPointer::Describe(Platform::Fields<HintPointer>& f) {
    f.Field("hintingMode", &HintPointer::hintingMode).Field("hintCarrier", &HintPointer::hintCarrier);
}

const char* HintPointer::ModeName(HintingMode mode) {
    switch (mode) {
    case HintingMode::MIXED: return "MIXED";
    case HintingMode::PRIORITY: return "PRIORITY";
    case HintingMode::LAST: return "LAST";
    }
    // Reached only by a value outside the enum.
    return "MIXED";
}

void HintPointer::Awake() {
    if (Platform::Transform* carrier = hintCarrier.Get()) {
        myHint = MakeHintHandle(carrier->GetGameObject().GetComponent<IHint>());
        carriesHint = static_cast<bool>(myHint);
    }
    // Raised last, so a handler that calls IsHinting finds the carrier already resolved.
    if (OnNewHint.HasHandlers()) OnNewHint.Raise(this, NewHintArgs(this));
}

bool HintPointer::IsHinting() {
    if (!carriesHint) return true;
    // A carrier destroyed during the level has nothing left to ask a hint for.
    IHint* hint = myHint.Get();
    return hint != nullptr && hint->IsHinting();
}

} // namespace Tovanel::ILVO
