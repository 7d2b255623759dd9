#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

namespace Platform {

/// How a canvas scales with the screen. With ScaleWithScreenSize the canvas keeps a reference
/// resolution: the width and height scale factors (screen / reference) are blended
/// logarithmically by the match value (0 follows the width, 1 the height), so a match of 0.5
/// treats growing one side and shrinking the other alike. Expand takes the smaller factor (the
/// whole reference area stays visible), Shrink the larger. ConstantPixelSize uses scaleFactor.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    static void Describe(Fields<CanvasScaler>& f);

    /// The factor for a screen of the given pixel size, per the mode and values given.
    [[nodiscard]] static float ScaleFactorFor(Vec2 screenPixels, Vec2 referenceResolution, float matchWidthOrHeight,
                                              ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    /// The factor this scaler gives a screen of the given pixel size.
    [[nodiscard]] float ScaleFactor(Vec2 screenPixels) const;

    [[nodiscard]] ScaleMode GetScaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode);
    [[nodiscard]] Vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 r);
    /// 0 matches the width, 1 the height; values outside are clamped.
    [[nodiscard]] float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    [[nodiscard]] ScreenMatchMode GetScreenMatchMode() const { return screenMatchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode);
    /// The constant factor of ConstantPixelSize.
    void SetConstantScaleFactor(float factor);

private:
    void MarkDirty();

    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution_{1080.0f, 1920.0f};
    float match_ = 0.0f;
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float scaleFactor_ = 1.0f;
};

} // namespace Platform
