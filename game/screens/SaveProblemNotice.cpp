/*
 * Ties the sheet's visibility to the save manager's problem event, from Awake until OnDestroy;
 * dismissing hides the sheet but keeps the subscription.
 */
#include "game/screens/SaveProblemNotice.h"

#include "game/progress/SaveLoadManager.h"

#include "platform/content/Registration.h"
#include "platform/engine/GameObject.h"

namespace Tovanel::ILVO {

void SaveProblemNotice::Describe(Platform::Fields<SaveProblemNotice>& f) {
    f.Field("sheet", &SaveProblemNotice::sheet).Method("ButtonDismiss", &SaveProblemNotice::ButtonDismiss);
}

void SaveProblemNotice::Awake() { SaveLoadManager::OnSaveProblem.Add<&SaveProblemNotice::OnSaveProblem>(this); }

// The event is static and holds this pointer, so it must be dropped before the component goes
// away.
void SaveProblemNotice::OnDestroy() { SaveLoadManager::OnSaveProblem.Forget(this); }

void SaveProblemNotice::OnSaveProblem(bool failing) {
    if (Platform::GameObject* object = sheet.Get()) object->SetActive(failing);
}

void SaveProblemNotice::ButtonDismiss() {
    if (Platform::GameObject* object = sheet.Get()) object->SetActive(false);
}

} // namespace Tovanel::ILVO
