/*
 * Runs a single colour fade as a routine started in Awake, stepping once per frame.
 */
#include "game/screens/ImageFader.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"

namespace Tovanel::ILVO {

namespace {
Platform::Rgba Lerp(const Platform::Rgba& a, const Platform::Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

void ImageFader::Describe(Platform::Fields<ImageFader>& f) {
    f.Field("fadeImage", &ImageFader::fadeImage)
        .Field("endColor", &ImageFader::endColor)
        .Field("fadeTime", &ImageFader::fadeTime);
}

void ImageFader::Awake() {
    if (!fadeCoroutine.IsRunning()) fadeCoroutine = StartRoutine(FadeRoutine());
}

Platform::Routine ImageFader::FadeRoutine() {
    float t = 0.0f;
    Platform::UiImage* image = fadeImage.Get();
    const Platform::Rgba start = image ? image->GetColor() : endColor;
    // The division is reached only while t is below fadeTime, so a fadeTime of 0 never divides;
    // 0.5 seconds into 2 gives a quarter of the way.
    while (t < fadeTime) {
        // Looked up anew after each wait, since the image may be gone by then.
        image = fadeImage.Get();
        if (!image) break;
        image->SetColor(Lerp(start, endColor, t / fadeTime));
        t += GetEngine().GetTime().DeltaSeconds();
        co_await Platform::EndOfFrame{};
    }
    // The loop's last step stays short of endColor, so the exact colour is set here.
    if (Platform::UiImage* last = fadeImage.Get()) last->SetColor(endColor);
    fadeCoroutine = {};
}

} // namespace Tovanel::ILVO
