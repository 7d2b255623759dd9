#pragma once

#include "platform/engine/Component.h"

namespace Tovanel::ILVO {

/// Base of the components that lay their object out for the screen's size: Apply runs when the
/// subclass's Awake calls ApplyToScreen, and again in the first frame after the window changed
/// size.
class ScreenSizeFollower : public Platform::Component {
public:
    void Update() final;

protected:
    /// Takes the screen's current size and lays the object out for it.
    void ApplyToScreen();
    /// Lays the object out for a screen of that many pixels.
    virtual void Apply(int screenWidth, int screenHeight) = 0;

private:
    int appliedWidth = 0;
    int appliedHeight = 0;
};

} // namespace Tovanel::ILVO
