#include "game/levels/CardProgress.h"

#include "framework/core/GameManagerView.h"

#include "platform/services/PlatformServices.h"
#include "platform/services/PreferenceStore.h"

namespace Tovanel::ILVO {

bool CardProgress::IsCleared(const Framework::ILevel& level) {
    if (std::shared_ptr<Framework::ILevel> next = level.ContinueWithLevel()) return next->IsUnlocked();
    const Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    // Between the last clear and the end screen the manager knows it before the preferences do.
    if (manager && manager->ShowGameOver() && manager->LastLevel().get() == &level) return true;
    return Platform::Services().Preferences().GetInt(kGameWonPref, 0) != 0;
}

void CardProgress::RecordGameWon() { Platform::Services().Preferences().SetInt(kGameWonPref, 1); }

void CardProgress::ForgetGameWon() { Platform::Services().Preferences().DeleteKey(kGameWonPref); }

} // namespace Tovanel::ILVO
