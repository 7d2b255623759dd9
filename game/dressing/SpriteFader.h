#pragma once

#include "framework/core/MonoListener.h"

#include "platform/content/FieldReaders.h"

namespace Platform {
class SpriteRenderer;
}

namespace Tovanel::ILVO {

/// Fades the sprite on its object out and in on the game's frame tick, at fadeSpeed opacity per
/// second of scaled time (a lantern's glow, a star, mist). Looping, it goes back and forth for
/// ever; otherwise a fade ends in FINISHED_FADING and an appearance in FINISHED_APPEARING. A
/// random fader starts at a random opacity, appearing from 0.5 up and fading below; any other
/// stays untouched until someone sets MyState. isActive false freezes it where it is.
/// Content type "SpriteFader"; fields "isActive", "isRandom", "fadeSpeed", "looping", "MyState".
class SpriteFader final : public Framework::MonoListener {
public:
    enum class FadeState { NONE = 0, FADING = 1, FINISHED_FADING = 2, APPEARING = 3, FINISHED_APPEARING = 4 };

    bool isActive = true;
    bool isRandom = false;
    float fadeSpeed = 0.1f;
    bool looping = true;
    Platform::SpriteRenderer* myRenderer = nullptr;
    FadeState MyState = FadeState::NONE;

    /// One step of fading out; at 0 it appears again when doContinue, else it is finished.
    void Fade(bool doContinue);
    /// One step of appearing; at 1 it fades again when doContinue, else it is finished.
    void Appear(bool doContinue);
    /// Keeps the sprite's colour and sets its alpha (clamped to [0, 1]).
    void SetToOpacity(float opacity);

    static void Describe(Platform::Fields<SpriteFader>& f);
    void Awake() override;
    void OnUpdate() override;

private:
    [[nodiscard]] float Opacity() const;
};

} // namespace Tovanel::ILVO
