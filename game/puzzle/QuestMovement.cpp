#include "game/puzzle/QuestMovement.h"

#include "game/puzzle/PuzzleMotion.h"
#include "game/puzzle/PuzzleTerms.h"

#include "framework/core/TimeMaster.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {

using Framework::TimeMaster;

void QuestMovement::Setup(Platform::Transform* newObject) { myObject = newObject; }

void QuestMovement::Activate() {
    if (myObject) {
        initialLayer = myObject->GetGameObject().Layer();
        myObject->GetGameObject().SetLayer(kHeldObjectLayer);
    }
    CheckAndStopSnapper();
}

void QuestMovement::DropHold() {
    // Only a piece still marked as held was picked up by this behaviour.
    if (myObject && myObject->GetGameObject().Layer() == kHeldObjectLayer) RestoreLayer();
}

void QuestMovement::Reset() { CheckAndStopSnapper(); }

void QuestMovement::CheckAndStopSnapper() {
    if (snappingCoroutine.IsRunning()) {
        if (TimeMaster* master = TimeMaster::Instance()) master->StopRoutine(snappingCoroutine);
    }
    snappingCoroutine = {};
}

void QuestMovement::RunSnapper(Platform::Routine routine, std::function<bool()> stillMoving) {
    TimeMaster* master = TimeMaster::Instance();
    if (!master) {
        Platform::Log::Error("No frame dispatcher to snap " + TransformText(myObject) + " into place");
        return;
    }
    // The routine's first step runs inside RunCoroutine and may already clear the handle when
    // the piece is in place; a handle of a finished routine reads as not running either way.
    Platform::RoutineHandle handle = master->RunCoroutine(std::move(routine));
    if (handle.IsRunning()) {
        snappingCoroutine = handle;
        PuzzleMotion::Track(handle, std::move(stillMoving));
    }
}

float QuestMovement::FrameSeconds() const {
    if (myObject) return myObject->GetGameObject().GetEngine().GetTime().DeltaSeconds();
    return Platform::Engine::Current().GetTime().DeltaSeconds();
}

void QuestMovement::RestoreLayer() const {
    if (myObject) myObject->GetGameObject().SetLayer(initialLayer);
}

} // namespace Tovanel::ILVO
