#pragma once

#include "game/dressing/ScreenSizeFollower.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/Handle.h"
#include "platform/ui/AspectRatioFitter.h"

namespace Tovanel::ILVO {

/// Makes the canvas scaler on its object follow the screen: on screens 9:16 or wider it matches
/// the height (and the optional panel keeps its proportion with its height leading); on
/// narrower screens it matches the width (the panel's width leads and becomes the reference
/// width). It acts when created and again whenever the window changes size.
/// Content type "CanvasAspectController"; field "scalingPanel" (optional).
class CanvasAspectController final : public ScreenSizeFollower {
public:
    Platform::Handle<Platform::AspectRatioFitter> scalingPanel;

    static void Describe(Platform::Fields<CanvasAspectController>& f);
    void Awake() override;

private:
    void Apply(int screenWidth, int screenHeight) override;
};

} // namespace Tovanel::ILVO
