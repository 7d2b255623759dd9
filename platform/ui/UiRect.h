#pragma once

#include "platform/engine/Vec2.h"
#include "platform/render/DrawList.h"

#include <algorithm>

namespace Platform {

/// An axis-aligned rectangle; in a rect transform's own space, or in canvas or screen pixels
/// (origin lower-left, y up) where a function says so.
struct UiRect {
    Vec2 min;
    Vec2 max;

    [[nodiscard]] static constexpr UiRect FromPositionSize(Vec2 position, Vec2 size) {
        return {position, position + size};
    }
    [[nodiscard]] constexpr Vec2 Size() const { return max - min; }
    [[nodiscard]] constexpr float Width() const { return max.x - min.x; }
    [[nodiscard]] constexpr float Height() const { return max.y - min.y; }
    [[nodiscard]] constexpr Vec2 Center() const { return (min + max) * 0.5f; }
    /// Edges included, so that adjoining controls leave no gap between them.
    [[nodiscard]] constexpr bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    /// The overlap of two rectangles (empty, with min > max, when they do not meet).
    [[nodiscard]] static UiRect Intersect(const UiRect& a, const UiRect& b) {
        return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
                {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
    }
    [[nodiscard]] constexpr bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
    constexpr bool operator==(const UiRect&) const = default;
};

/// The fraction (0 left/bottom .. 1 right/top) at which an anchor (text alignment, a layout
/// group's child alignment) puts its content, per axis.
[[nodiscard]] constexpr Vec2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    const int column = i % 3, row = i / 3;
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

} // namespace Platform
