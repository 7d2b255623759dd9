/*
 * Works out how many screen pixels one canvas unit covers. ScaleFactor picks the constant factor
 * or passes the stored settings to the static ScaleFactorFor, which needs no component. The
 * setters mark the layout dirty, so that a later layout can use the new values.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MathF.h"
#include "platform/engine/Quat.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void CanvasScaler::Describe(Fields<CanvasScaler>& f) {
    f.Field("scaleMode", &CanvasScaler::scaleMode_)
        .Field("referenceResolution", &CanvasScaler::referenceResolution_)
        .Field("matchWidthOrHeight", &CanvasScaler::match_)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode_)
        .Field("scaleFactor", &CanvasScaler::scaleFactor_);
}

float CanvasScaler::ScaleFactorFor(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode) {
    // A side of zero or less would break the division or the logarithm, so the scale falls back to
    // 1.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    float sx = screen.x / reference.x;
    float sy = screen.y / reference.y;
    switch (mode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending in log space makes doubling one side and halving the other cancel at 0.5.
    float t = MathF::Clamp01(match);
    // Screen 2160x960 against reference 1080x1920 gives factors 2 and 0.5, with logarithms 1 and
    // -1. At match 0.5 they blend to 0, a scale of 1, where a plain average would give 1.25.
    float logScale = std::log2(sx) + (std::log2(sy) - std::log2(sx)) * t;
    return std::exp2(logScale);
}

float CanvasScaler::ScaleFactor(Vec2 screenPixels) const {
    // A constant factor of zero or less is stored as given but counts as 1 here.
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
    return ScaleFactorFor(screenPixels, referenceResolution_, match_, screenMatchMode_);
}

void CanvasScaler::MarkDirty() { GetEngine().Service<UiSystem>().MarkLayoutDirty(); }

void CanvasScaler::SetScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    MarkDirty();
}
void CanvasScaler::SetReferenceResolution(Vec2 r) {
    referenceResolution_ = r;
    MarkDirty();
}
void CanvasScaler::SetMatchWidthOrHeight(float match) {
    // Clamped on storing so that the getter returns the value in effect. ScaleFactorFor clamps
    // again for direct callers and for values loaded from content.
    match_ = MathF::Clamp01(match);
    MarkDirty();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
    screenMatchMode_ = mode;
    MarkDirty();
}
void CanvasScaler::SetConstantScaleFactor(float factor) {
    scaleFactor_ = factor;
    MarkDirty();
}

} // namespace Platform
