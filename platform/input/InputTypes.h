#pragma once

#include "platform/engine/Vec2.h"

namespace Platform {

/// Where a touch is in its life during the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Positions are screen pixels, origin lower left.
struct Touch {
    /// Small and stable for the touch's life; the lowest number not in use when it began.
    int fingerId = 0;
    Vec2 position;
    /// Movement since the previous frame, in pixels.
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// What a touch device reported for one finger.
enum class TouchAction { Down, Move, Up, Cancel };

enum class MouseButton { Left, Right, Middle };

/// The keys the game tells apart; every other key is Other.
enum class Key { Return, Escape, Backspace, F12, Other };

[[nodiscard]] const char* TouchPhaseName(TouchPhase phase);

} // namespace Platform
