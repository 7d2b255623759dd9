#include "game/puzzle/GoalSpotRing.h"

#include "game/puzzle/GoalObjectView.h"

#include "platform/content/Registration.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tovanel::ILVO {
namespace {
using Platform::Rgba;
using Platform::Vec2;

// Dashes and gaps along the ring (world units; the count is rounded to fill the ring evenly).
constexpr float kPeriod = 0.3f;
constexpr float kDashShare = 0.72f;
// How wide a dash is at its ends, as a share of its middle.
constexpr float kDashEnd = 0.7f;
// The bands across the ring (world units from its middle line, a hundredth is a pixel of the
// reference screen): a thin light stroke between two ink edges, each ink fading out softly.
constexpr float kInnerFringe = -0.045f;
constexpr float kInkInner = -0.03f;
constexpr float kCreamInner = -0.015f;
constexpr float kCreamOuter = 0.015f;
constexpr float kInkOuter = 0.035f;
constexpr float kOuterFringe = 0.07f;
// A deep dusk ink and a near-white, the tones of the hint lights' beads: one of them stands apart
// from any picture.
constexpr Rgba kInk{0.133f, 0.114f, 0.18f, 1.0f};
constexpr Rgba kCream{1.0f, 0.992f, 0.965f, 1.0f};
constexpr int kEllipseSteps = 120;
constexpr int kCornerSteps = 8;

/// Points along a shape in the picture's local units, its half size times inset, counter-clockwise:
/// an ellipse from `from` to `to` degrees (closed when that is the whole turn), or a rounded box
/// (always closed).
std::vector<Vec2> LocalShape(const Platform::Rect& bounds, float inset, bool box, float from, float to) {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    const Vec2 centre{bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f};
    const float rx = bounds.width * 0.5f * inset;
    const float ry = bounds.height * 0.5f * inset;
    std::vector<Vec2> points;
    if (!box) {
        const float turn = std::clamp(to - from, 0.0f, 360.0f);
        const int steps = std::max(2, static_cast<int>(std::ceil(kEllipseSteps * turn / 360.0f)));
        for (int i = 0; i <= steps; ++i) {
            const float a = (from + turn * static_cast<float>(i) / static_cast<float>(steps)) * kRadians;
            points.push_back(centre + Vec2(rx * std::cos(a), ry * std::sin(a)));
        }
        return points;
    }
    // A rounded rectangle: a quarter circle at each corner, counter-clockwise from the lower right.
    const float r = std::min(rx, ry) * 0.25f;
    const Vec2 corners[4] = {{centre.x + rx - r, centre.y - ry + r},
                             {centre.x + rx - r, centre.y + ry - r},
                             {centre.x - rx + r, centre.y + ry - r},
                             {centre.x - rx + r, centre.y - ry + r}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= kCornerSteps; ++i) {
            const float a = 90.0f * (static_cast<float>(c) - 1.0f + static_cast<float>(i) / kCornerSteps) * kRadians;
            points.push_back(corners[c] + Vec2(r * std::cos(a), r * std::sin(a)));
        }
    }
    points.push_back(points.front());
    return points;
}

/// One band of a dash: quads between offsets `inner` and `outer` from the middle line, each
/// edge with its own colour.
void AddBand(Platform::DrawList& list, int group, int order, const std::vector<Vec2>& line,
             const std::vector<Vec2>& normals, float inner, float outer, Rgba innerColour, Rgba outerColour) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        Platform::DrawItem item;
        item.space = Platform::DrawSpace::World;
        item.group = group;
        item.order = order;
        item.corners = {line[i] + normals[i] * inner, line[i + 1] + normals[i + 1] * inner,
                        line[i + 1] + normals[i + 1] * outer, line[i] + normals[i] * outer};
        item.colors = {innerColour, innerColour, outerColour, outerColour};
        list.Add(std::move(item));
    }
}

} // namespace

void GoalSpotRing::Describe(Platform::Fields<GoalSpotRing>& f) {
    f.Base<Platform::Renderer>()
        .Field("inset", &GoalSpotRing::inset)
        .Field("boxShaped", &GoalSpotRing::boxShaped)
        .Field("arcFrom", &GoalSpotRing::arcFrom)
        .Field("arcTo", &GoalSpotRing::arcTo);
}

void GoalSpotRing::Awake() {
    if (const auto* art = GetComponent<Platform::SpriteRenderer>()) {
        (void)SetSortingLayerName(art->SortingLayerName());
        SetSortingOrder(art->SortingOrder() + 1);
    }
}

std::vector<Vec2> GoalSpotRing::Outline() const {
    const auto* art = GetComponent<Platform::SpriteRenderer>();
    if (!art || !art->GetSprite()) return {};
    std::vector<Vec2> points;
    const Platform::Transform& t = GetTransform();
    for (const Vec2 p : LocalShape(art->LocalBounds(), inset, boxShaped, arcFrom, arcTo))
        points.push_back(t.TransformPoint(Platform::Vec3(p)).XY());
    // A mirrored object turns the points clockwise: keep them counter-clockwise.
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f) std::reverse(points.begin(), points.end());
    // Points that coincide would have no direction between them.
    points.erase(std::unique(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return (a - b).SqrLength() < 1e-10f; }),
                 points.end());
    return points;
}

void GoalSpotRing::SubmitDraws(Platform::DrawList& list) {
    // A spot that holds all it can take is done: its ring leaves the picture to the pieces.
    if (const auto* spot = GetComponent<GoalObjectView>(); spot && !spot->CanRegisterChild()) return;
    const std::vector<Vec2> ring = Outline();
    if (ring.size() < 3) return;
    std::vector<float> along(ring.size(), 0.0f);
    for (std::size_t i = 1; i < ring.size(); ++i) along[i] = along[i - 1] + (ring[i] - ring[i - 1]).Length();
    const float length = along.back();
    if (length <= 0.0f) return;
    // A closed ring has as many gaps as dashes; an arc begins and ends with a dash.
    const bool closed = (ring.front() - ring.back()).Length() < 1e-4f;
    const int dashes = std::max(closed ? 4 : 2, static_cast<int>(std::lround(length / kPeriod)) + (closed ? 0 : 1));
    const float period = length / (static_cast<float>(closed ? dashes : dashes - 1) + (closed ? 0.0f : kDashShare));
    // Each point's outward normal leans halfway between its two sides, so that the bands of a
    // dash meet without a wedge where the line turns.
    std::vector<Vec2> normals(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const std::size_t before = i > 0 ? i - 1 : (closed ? ring.size() - 2 : 0);
        const std::size_t after = i + 1 < ring.size() ? i + 1 : (closed ? 1 : i);
        const Vec2 d = (ring[after] - ring[before]).Normalized();
        normals[i] = Vec2(d.y, -d.x);
    }
    // The point at a distance along the ring, and the outward normal there.
    auto at = [&](float s) {
        const auto next = std::upper_bound(along.begin(), along.end(), s);
        const std::size_t i =
            std::clamp<std::size_t>(static_cast<std::size_t>(next - along.begin()), 1, ring.size() - 1);
        const float span = along[i] - along[i - 1];
        const float k = span > 0.0f ? std::clamp((s - along[i - 1]) / span, 0.0f, 1.0f) : 0.0f;
        return std::pair{ring[i - 1] + (ring[i] - ring[i - 1]) * k,
                         (normals[i - 1] + (normals[i] - normals[i - 1]) * k).Normalized()};
    };
    const Rgba tint = EffectiveColor();
    const Rgba ink = kInk * tint;
    const Rgba cream = kCream * tint;
    const Rgba clear{ink.r, ink.g, ink.b, 0.0f};
    const int group = SortingLayerRank();
    const int order = SortingOrder();
    constexpr int kStepsPerDash = 3;
    for (int d = 0; d < dashes; ++d) {
        std::vector<Vec2> line;
        std::vector<Vec2> across; // the outward normal, scaled by the dash's width there
        for (int i = 0; i <= kStepsPerDash; ++i) {
            const float s = period * (static_cast<float>(d) + kDashShare * static_cast<float>(i) / kStepsPerDash);
            const auto [point, normal] = at(s);
            line.push_back(point);
            // A dash swells from narrow ends like a brush stroke.
            const float fromEnd = static_cast<float>(std::min(i, kStepsPerDash - i)) / kStepsPerDash;
            across.push_back(normal * (kDashEnd + (1.0f - kDashEnd) * std::min(1.0f, 3.0f * fromEnd)));
        }
        AddBand(list, group, order, line, across, kInnerFringe, kInkInner, clear, ink);
        AddBand(list, group, order, line, across, kInkInner, kCreamInner, ink, ink);
        AddBand(list, group, order, line, across, kCreamInner, kCreamOuter, cream, cream);
        AddBand(list, group, order, line, across, kCreamOuter, kInkOuter, ink, ink);
        AddBand(list, group, order, line, across, kInkOuter, kOuterFringe, ink, clear);
    }
}

} // namespace Tovanel::ILVO
