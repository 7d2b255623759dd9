/*
 * Turns the game manager's loading signal into animator triggers and reports back in LateUpdate
 * whether the cover is fully shown. The subscription made in Awake lasts until OnDestroy, so it
 * outlives a mere disabling.
 */
#include "game/screens/LoadingScreen.h"

#include "framework/core/GameManagerView.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {
void LoadingScreen::Awake() {
    myAnimator = Platform::Handle<Platform::Animator>(GetComponent<Platform::Animator>());
    // A missing animator is logged, not fatal: ShowLoadingScreen then does nothing and the cover
    // is reported as not shown.
    if (!myAnimator)
        Platform::Log::Error("LoadingScreen on " + Name() + ": the object has no Animator to fade the cover");
    ShowLoadingScreen(false);
    Framework::GameManagerView::OnStartLoading.Add<&LoadingScreen::ShowLoadingScreen>(this);
    subscribed = true;
}

void LoadingScreen::LateUpdate() {
    // After every Update, so that the animator has applied this frame's pose.
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    Platform::Animator* animator = myAnimator.Get();
    if (manager) manager->ReportLoadingCover(animator && animator->IsInState(kShownState));
}

void LoadingScreen::OnDisable() {
    // LateUpdate does not run while disabled, so a last report of true would otherwise stand.
    if (Framework::GameManagerView* manager = Framework::GameManagerView::Instance())
        manager->ReportLoadingCover(false);
}

void LoadingScreen::OnDestroy() {
    // The flag skips the removal when Awake never subscribed.
    if (subscribed) Framework::GameManagerView::OnStartLoading.Remove<&LoadingScreen::ShowLoadingScreen>(this);
    subscribed = false;
}

void LoadingScreen::ShowLoadingScreen(bool showScreen) {
    Platform::Animator* animator = myAnimator.Get();
    if (!animator) return;
    // A pending opposite trigger would replay a fade that is no longer wanted.
    animator->ResetTrigger(showScreen ? kFadeOut : kFadeIn);
    animator->SetTrigger(showScreen ? kFadeIn : kFadeOut);
}

} // namespace Tovanel::ILVO
