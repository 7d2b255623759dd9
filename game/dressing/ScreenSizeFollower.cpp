/*
 * Update polls the screen each frame and lays the object out again only when the size differs from
 * the one last applied.
 */
#include "game/dressing/ScreenSizeFollower.h"

#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"

namespace Tovanel::ILVO {

void ScreenSizeFollower::Update() {
    const Platform::Screen& screen = GetEngine().Service<Platform::Screen>();
    if (screen.Width() != appliedWidth || screen.Height() != appliedHeight) ApplyToScreen();
}

void ScreenSizeFollower::ApplyToScreen() {
    const Platform::Screen& screen = GetEngine().Service<Platform::Screen>();
    // Stored before Apply so that the next Update compares against this size and stays idle.
    appliedWidth = screen.Width();
    appliedHeight = screen.Height();
    Apply(appliedWidth, appliedHeight);
}

} // namespace Tovanel::ILVO
