/*
 * When its object awakes, it passes that object to the GameManagerView instance, which must
 * already exist by then; otherwise it logs an error and hands nothing over.
 */
#include "game/levels/SearchForLevelContainer.h"

#include "framework/core/GameManagerView.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {
void SearchForLevelContainer::Awake() {
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    if (!manager) {
        Platform::Log::Error("Level content \"" + Name() + "\" found no GameManagerView to hand itself to");
        return;
    }
    manager->SetupLevel(&GetGameObject());
}

} // namespace Tovanel::ILVO
