/*
 * OnUpdate runs a small state machine: MyState picks Fade or Appear, which moves the alpha one
 * step and changes the state at the end of the range. The alpha is kept only in the sprite's
 * colour, so a value set from elsewhere becomes the starting point of the next step. In NONE and
 * the two finished states the tick changes nothing.
 */
#include "game/dressing/SpriteFader.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Tovanel::ILVO {
namespace {
constexpr float kAppearFrom = 0.5f;
} // namespace

void SpriteFader::Describe(Platform::Fields<SpriteFader>& f) {
    f.Field("isActive", &SpriteFader::isActive)
        .Field("isRandom", &SpriteFader::isRandom)
        .Field("fadeSpeed", &SpriteFader::fadeSpeed)
        .Field("looping", &SpriteFader::looping)
        .Field("MyState", &SpriteFader::MyState);
}

void SpriteFader::Awake() {
    RegisterUpdate();
    myRenderer = GetComponent<Platform::SpriteRenderer>();
    if (!myRenderer) {
        Platform::Log::Warning("SpriteFader without a sprite renderer on: " + Name());
        return;
    }
    if (!isRandom) return;
    // A random start replaces the MyState set in content: 0.7 begins by appearing, 0.3 by fading.
    const float opacity = GetEngine().GetRandom().Value();
    SetToOpacity(opacity);
    MyState = opacity >= kAppearFrom ? FadeState::APPEARING : FadeState::FADING;
}

void SpriteFader::OnUpdate() {
    if (!isActive || !myRenderer) return;
    if (MyState == FadeState::APPEARING) {
        Appear(looping);
    } else if (MyState == FadeState::FADING) {
        Fade(looping);
    }
}

float SpriteFader::Opacity() const { return myRenderer ? myRenderer->GetColor().a : 0.0f; }

void SpriteFader::Fade(bool doContinue) {
    // The clamp lands exactly on 0, which the equality test below relies on. At the default 0.1
    // per second a full fade takes 10 seconds.
    const float opacity = std::clamp(Opacity() - fadeSpeed * GetEngine().GetTime().DeltaSeconds(), 0.0f, 1.0f);
    SetToOpacity(opacity);
    if (opacity == 0.0f) MyState = doContinue ? FadeState::APPEARING : FadeState::FINISHED_FADING;
}

void SpriteFader::Appear(bool doContinue) {
    const float opacity = std::clamp(Opacity() + fadeSpeed * GetEngine().GetTime().DeltaSeconds(), 0.0f, 1.0f);
    SetToOpacity(opacity);
    if (opacity == 1.0f) MyState = doContinue ? FadeState::FADING : FadeState::FINISHED_APPEARING;
}

void SpriteFader::SetToOpacity(float opacity) {
    if (!myRenderer) return;
    Platform::Rgba color = myRenderer->GetColor();
    color.a = std::clamp(opacity, 0.0f, 1.0f);
    myRenderer->SetColor(color);
}

} // namespace Tovanel::ILVO
