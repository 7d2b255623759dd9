#pragma once

#include "framework/localization/FontSet.h"

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"

#include <memory>

namespace Platform {
template <class T>
class Fields;
}

namespace Tovanel::ILVO {

/// The boot scene's component: a moment after start it loads the main scene, which replaces
/// the boot scene and ends this routine with it. Only when the main scene never comes up does
/// the routine live on to tell the player that the game's data is missing.
class SplashScreen final : public Platform::Component {
public:
    static constexpr const char* kMainSceneName = "MainScene";
    static constexpr float kLoadDelaySeconds = 1.0f;
    static constexpr float kLoadingTextDelaySeconds = 2.0f;
    static constexpr float kMissingDataDelaySeconds = 18.0f;

    Platform::Handle<Platform::Text> warningText;
    /// The font set the warning is written in (the boot scene has no localization service).
    std::shared_ptr<Tovanel::Framework::FontSet> fontSet;
    Platform::RoutineHandle obbCoroutine;

    /// The boot routine: load the main scene, then the two messages for a scene that never came.
    Platform::Routine ShowObbMessage();

    void Awake() override;

    static void Describe(Platform::Fields<SplashScreen>& f);

private:
    void SetWarning(const char* text);
};

} // namespace Tovanel::ILVO
