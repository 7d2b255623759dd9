#pragma once

#include "framework/core/GameService.h"

#include "platform/engine/Vec2.h"

namespace Tovanel::ILVO {

/// The screen proportion the game is laid out for (portrait 9:16) compared with the real
/// screen. The game manager makes the one instance at start-up (its AspectManager service) with
/// the model's target resolution; the canvas and transform aspect controllers ask it.
class AspectManager final : public Framework::GameService {
public:
    AspectManager(Platform::Vec2 targetResolution, float targetWidthRatio, float targetHeightRatio);

    float targetWidthRatio = 9.0f;
    float targetHeightRatio = 16.0f;

    /// The game manager's target resolution, kept for reference.
    [[nodiscard]] Platform::Vec2 TargetResolution() const { return targetResolution; }
    /// Width over height of the target (0.5625 for 9:16).
    [[nodiscard]] float TargetAspect() const { return targetWidthRatio / targetHeightRatio; }
    /// Width over height of the current engine's screen.
    [[nodiscard]] float windowaspect() const;
    /// windowaspect() over TargetAspect(): below 1 on screens narrower than the target.
    [[nodiscard]] float ScaleHeight() const { return windowaspect() / TargetAspect(); }
    /// The screen is narrower than the target.
    [[nodiscard]] bool FitToWidth() const { return ScaleHeight() < 1.0f; }

private:
    Platform::Vec2 targetResolution;
};

/// The game manager's aspect manager, or null.
[[nodiscard]] AspectManager* CurrentAspectManager();
/// The game manager's aspect manager or, in scenes shown before the game manager exists (tests,
/// tools), one for the game's own 1080 x 1920 at 9:16.
[[nodiscard]] const AspectManager& CurrentAspectOrDefault();

} // namespace Tovanel::ILVO
