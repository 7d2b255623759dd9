/*
 * Draws the limits of a bounded turning piece once, from the pose the piece has at the call.
 * Create measures the picture's farthest corner from the pivot, turns the piece's two bounds into
 * world directions of that corner, and hands each to AddTick, which lays down the strokes. Nothing
 * is recalculated later, so the ticks fit the pivot, picture and bounds of that moment.
 */
#include "game/puzzle/RotationStops.h"

#include "game/puzzle/QuestObjectView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace Tovanel::ILVO {
namespace {
using Platform::Vec2;
using Platform::Vec3;

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
// A tick begins this far beyond the arm's end and is this long (world units).
constexpr float kGap = 0.12f;
constexpr float kLength = 0.38f;
// A cream stroke over a dusk one reads on light and dark pictures alike.
const Platform::Rgba kInk{0.184f, 0.165f, 0.243f, 0.75f};
const Platform::Rgba kCream{0.984f, 0.937f, 0.863f, 1.0f};

Vec2 Direction(float degrees) { return {std::cos(degrees * kRadians), std::sin(degrees * kRadians)}; }

// Draws one tick as two lines on the same two points, the wide dusk one first in sorting order, so
// that 0.05 units of it show on either side of the cream one. With radius 1 the tick runs from
// 1.12 to 1.50 units from the pivot.
void AddTick(Platform::GameObject& owner, const Platform::SpriteRenderer* art, Vec2 pivot, float angle, float radius) {
    const Vec2 d = Direction(angle);
    const Vec3 from(pivot + d * (radius + kGap));
    const Vec3 to(pivot + d * (radius + kGap + kLength));
    for (const auto& [colour, width, order] : {std::tuple{kInk, 0.2f, -2}, std::tuple{kCream, 0.1f, -1}}) {
        Platform::GameObject& o = owner.GetEngine().CreateGameObject("RotationStop", &owner.GetTransform());
        auto& line = o.AddComponent<Platform::LineRenderer>();
        // The points handed over below are world coordinates, although the line's object is a
        // child of owner.
        line.SetUseWorldSpace(true);
        line.SetWidth(width);
        line.SetColors(colour, colour);
        if (art) {
            (void)line.SetSortingLayerName(art->SortingLayerName());
            // Both strokes sort behind the picture: art at order 5 gives 3 for dusk and 4 for
            // cream.
            line.SetSortingOrder(art->SortingOrder() + order);
        }
        line.SetPositions({from, to});
    }
}
} // namespace

RotationStops* RotationStops::Create(QuestObjectView& piece) {
    if (piece.questType != QuestObjectView::Type::ROTATION || !piece.questRotator.clampRotation) return nullptr;
    Platform::Transform& t = piece.GetTransform();
    const Vec2 pivot = t.Position().XY();
    const auto* art = piece.GetComponent<Platform::SpriteRenderer>();
    // The arm reaches from the pivot to the farthest corner of the piece's picture; the ticks
    // stand where that corner would be at each bound.
    float radius = 0.5f;
    float armNow = 0.0f;
    if (art && art->GetSprite()) {
        const Platform::Rect b = art->LocalBounds();
        // The corners go through the piece's transform, so its scale and present turn already
        // count in radius and armNow.
        for (const Vec2 corner : {Vec2(b.x, b.y), Vec2(b.XMax(), b.y), Vec2(b.XMax(), b.YMax()), Vec2(b.x, b.YMax())}) {
            const Vec2 arm = t.TransformPoint(Vec3(corner)).XY() - pivot;
            // A corner counts only when strictly beyond the radius so far; a picture wholly within
            // 0.5 units keeps that radius and an armNow of 0.
            if (arm.Length() > radius) {
                radius = arm.Length();
                armNow = std::atan2(arm.y, arm.x) / kRadians;
            }
        }
    }
    // The corner's direction with the piece's own turn taken out, which carries piece angles over
    // to world angles. A corner seen at 30 degrees while the piece stands at 10 gives 20, so
    // bounds of -60 and 60 put the ticks at -40 and 80.
    const float offset = armNow - t.EulerAngles().z;
    Platform::Transform* parent = t.Parent();
    Platform::GameObject& o = piece.GetEngine().CreateGameObject(piece.Name() + "Stops", parent);
    auto& stops = o.AddComponent<RotationStops>();
    stops.lowerTickAngle = piece.questRotator.minRotation + offset;
    stops.upperTickAngle = piece.questRotator.maxRotation + offset;
    AddTick(o, art, pivot, stops.lowerTickAngle, radius);
    AddTick(o, art, pivot, stops.upperTickAngle, radius);
    return &stops;
}

} // namespace Tovanel::ILVO
