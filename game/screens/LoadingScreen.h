#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/Animator.h"

namespace Platform {
template <class T>
class Fields;
}

namespace Tovanel::ILVO {

/// The cover over every scene load: its animator fades it in when a load starts and out when
/// the scene has loaded (the triggers "FadeIn" and "FadeOut"). It starts by fading away, so
/// the first screen appears from under it. Every frame it tells the game manager whether it
/// hides the whole screen (its animator in the state "Shown"), so that a load swaps its scene
/// out of sight.
class LoadingScreen final : public Platform::Component {
public:
    static constexpr const char* kFadeIn = "FadeIn";
    static constexpr const char* kFadeOut = "FadeOut";
    static constexpr const char* kShownState = "Shown";

    Platform::Handle<Platform::Animator> myAnimator;

    /// Fades the cover in (true) or out (false).
    void ShowLoadingScreen(bool showScreen);

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(Platform::Fields<LoadingScreen>&) {}

private:
    bool subscribed = false;
};

} // namespace Tovanel::ILVO
