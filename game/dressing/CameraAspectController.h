#pragma once

#include "game/dressing/ScreenSizeFollower.h"

#include "platform/render/Rect.h"

namespace Tovanel::ILVO {

/// Letterboxes (bars above and below) or pillarboxes (bars left and right) the camera on its
/// object to exactly 9:16. It sets the viewport when created and again whenever the window
/// changes size. Content type "CameraAspectController"; no fields.
class CameraAspectController final : public ScreenSizeFollower {
public:
    /// Width over height the camera shows.
    static constexpr float kTargetAspect = 0.5625f;

    /// The normalised viewport for a screen of that many pixels.
    [[nodiscard]] static Platform::Rect ViewportFor(int screenWidth, int screenHeight);

    void Awake() override;

private:
    void Apply(int screenWidth, int screenHeight) override;
};

} // namespace Tovanel::ILVO
