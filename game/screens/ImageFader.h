#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Routine.h"
#include "platform/ui/UiImage.h"

namespace Platform {
template <class T>
class Fields;
}

namespace Tovanel::ILVO {

/// Fades an image once, from the colour it has when the fader is created to endColor, over
/// fadeTime seconds of game time. The first frame shows the start colour; a fadeTime of 0 sets
/// endColor at once.
class ImageFader final : public Platform::Component {
public:
    Platform::Handle<Platform::UiImage> fadeImage;
    Platform::Rgba endColor;
    float fadeTime = 1.0f;
    Platform::RoutineHandle fadeCoroutine;

    Platform::Routine FadeRoutine();

    void Awake() override;

    static void Describe(Platform::Fields<ImageFader>& f);
};

} // namespace Tovanel::ILVO
