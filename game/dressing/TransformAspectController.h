#pragma once

#include "game/dressing/ScreenSizeFollower.h"

#include "platform/engine/Vec3.h"

namespace Tovanel::ILVO {

/// Shrinks its object evenly on screens narrower than 9:16, so that something laid out for the
/// 9:16 width still fits the width of a camera that fills the whole screen. It acts when created
/// and again whenever the window changes size (back to the authored scale on a screen that is no
/// longer narrower). Content type "TransformAspectController"; no fields.
class TransformAspectController final : public ScreenSizeFollower {
public:
    void Awake() override;

private:
    void Apply(int screenWidth, int screenHeight) override;

    Platform::Vec3 authoredScale = Platform::Vec3::One();
    bool shrunk = false;
};

} // namespace Tovanel::ILVO
