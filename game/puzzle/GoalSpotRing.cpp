#include "game/puzzle/GoalSpotRing.h"

#include "game/puzzle/GoalObjectView.h"

#include "platform/content/Registration.h"
#include "platform/engine/Transform.h"
#include "platform/render/Image.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <array>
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
// The reference screen's pixels per world unit, which the ring's picture is painted at, and the
// largest side a ring's picture may have.
constexpr float kReferencePixelsPerUnit = 100.0f;
constexpr int kLargestSide = 4096;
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

struct Quad {
    std::array<Vec2, 4> corners;
    std::array<Rgba, 4> colours;
};

/// One band of a dash: quads between offsets `inner` and `outer` from the middle line, each
/// edge with its own colour.
void AddBand(std::vector<Quad>& quads, const std::vector<Vec2>& line, const std::vector<Vec2>& across, float inner,
             float outer, Rgba innerColour, Rgba outerColour) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        quads.push_back({{line[i] + across[i] * inner, line[i + 1] + across[i + 1] * inner,
                          line[i + 1] + across[i + 1] * outer, line[i] + across[i] * outer},
                         {innerColour, innerColour, outerColour, outerColour}});
    }
}

/// The dashes along a counter-clockwise line (closed when it ends where it began), as quads in
/// the line's units; unitsPerLocal turns the world sizes of dashes and bands into them.
std::vector<Quad> DashQuads(const std::vector<Vec2>& ring, float unitsPerLocal) {
    std::vector<Quad> quads;
    if (ring.size() < 3 || unitsPerLocal <= 0.0f) return quads;
    std::vector<float> along(ring.size(), 0.0f);
    for (std::size_t i = 1; i < ring.size(); ++i) along[i] = along[i - 1] + (ring[i] - ring[i - 1]).Length();
    const float length = along.back();
    if (length <= 0.0f) return quads;
    // A closed ring has as many gaps as dashes; an arc begins and ends with a dash.
    const bool closed = (ring.front() - ring.back()).Length() < 1e-4f;
    const float step = kPeriod / unitsPerLocal;
    const int dashes = std::max(closed ? 4 : 2, static_cast<int>(std::lround(length / step)) + (closed ? 0 : 1));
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
    const Rgba clear{kInk.r, kInk.g, kInk.b, 0.0f};
    constexpr int kStepsPerDash = 8;
    for (int d = 0; d < dashes; ++d) {
        std::vector<Vec2> line;
        std::vector<Vec2> across; // the outward normal, scaled by the dash's width there
        for (int i = 0; i <= kStepsPerDash; ++i) {
            const float s = period * (static_cast<float>(d) + kDashShare * static_cast<float>(i) / kStepsPerDash);
            const auto [point, normal] = at(s);
            line.push_back(point);
            // A dash swells from narrow ends like a brush stroke.
            const float fromEnd = static_cast<float>(std::min(i, kStepsPerDash - i)) / kStepsPerDash;
            across.push_back(normal *
                             ((kDashEnd + (1.0f - kDashEnd) * std::min(1.0f, 3.0f * fromEnd)) / unitsPerLocal));
        }
        AddBand(quads, line, across, kInnerFringe, kInkInner, clear, kInk);
        AddBand(quads, line, across, kInkInner, kCreamInner, kInk, kInk);
        AddBand(quads, line, across, kCreamInner, kCreamOuter, kCream, kCream);
        AddBand(quads, line, across, kCreamOuter, kInkOuter, kInk, kInk);
        AddBand(quads, line, across, kInkOuter, kOuterFringe, kInk, clear);
    }
    return quads;
}

float Edge(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

/// Paints a triangle with colours blending between its corners over premultiplied pixels (rows
/// from the top, `width` wide), sampled at pixel centres; corners are in pixels from the lower left.
void FillTriangle(std::vector<float>& pixels, int width, int height, std::array<Vec2, 3> p, std::array<Rgba, 3> c) {
    float area = Edge(p[0], p[1], p[2]);
    if (area == 0.0f) return;
    if (area < 0.0f) {
        std::swap(p[1], p[2]);
        std::swap(c[1], c[2]);
        area = -area;
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vec2 at{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float w0 = Edge(p[1], p[2], at);
            const float w1 = Edge(p[2], p[0], at);
            const float w2 = Edge(p[0], p[1], at);
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
            const float k[3] = {w0 / area, w1 / area, w2 / area};
            auto mix = [&](float Rgba::*channel) {
                return c[0].*channel * k[0] + c[1].*channel * k[1] + c[2].*channel * k[2];
            };
            const float a = mix(&Rgba::a);
            float* d = &pixels[(static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + x) * 4];
            d[0] = mix(&Rgba::r) * a + d[0] * (1.0f - a);
            d[1] = mix(&Rgba::g) * a + d[1] * (1.0f - a);
            d[2] = mix(&Rgba::b) * a + d[2] * (1.0f - a);
            d[3] = a + d[3] * (1.0f - a);
        }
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
    return points;
}

void GoalSpotRing::Paint(const Painted& what) {
    painted_ = what;
    picture_.reset();
    // Painted in the object's own units, where the shape runs counter-clockwise; the transform
    // places, turns and mirrors the picture. Points that coincide would have no direction between them.
    std::vector<Vec2> ring = LocalShape(what.bounds, what.inset, what.boxShaped, what.arcFrom, what.arcTo);
    ring.erase(std::unique(ring.begin(), ring.end(), [](Vec2 a, Vec2 b) { return (a - b).SqrLength() < 1e-10f; }),
               ring.end());
    const std::vector<Quad> quads = DashQuads(ring, what.unitsPerLocal);
    if (quads.empty()) return;
    Vec2 lo = quads.front().corners[0];
    Vec2 hi = lo;
    for (const Quad& q : quads) {
        for (const Vec2 c : q.corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
    }
    // Painted with two samples a side per pixel of the reference screen, then averaged.
    constexpr int kSamples = 2;
    const float pixelsPerLocal = kReferencePixelsPerUnit * what.unitsPerLocal;
    const float across = std::ceil((hi.x - lo.x) * pixelsPerLocal) + 2.0f;
    const float up = std::ceil((hi.y - lo.y) * pixelsPerLocal) + 2.0f;
    if (!(across > 0.0f && up > 0.0f && across <= kLargestSide && up <= kLargestSide)) return;
    const int width = static_cast<int>(across);
    const int height = static_cast<int>(up);
    pictureBounds_ = {lo.x - 1.0f / pixelsPerLocal, lo.y - 1.0f / pixelsPerLocal,
                      static_cast<float>(width) / pixelsPerLocal, static_cast<float>(height) / pixelsPerLocal};
    const int fineWidth = width * kSamples;
    const int fineHeight = height * kSamples;
    std::vector<float> fine(static_cast<std::size_t>(fineWidth) * static_cast<std::size_t>(fineHeight) * 4, 0.0f);
    const float fineScale = pixelsPerLocal * kSamples;
    const Vec2 origin{pictureBounds_.x, pictureBounds_.y};
    for (const Quad& q : quads) {
        std::array<Vec2, 4> p;
        for (int i = 0; i < 4; ++i) p[i] = (q.corners[i] - origin) * fineScale;
        FillTriangle(fine, fineWidth, fineHeight, {p[0], p[1], p[2]}, {q.colours[0], q.colours[1], q.colours[2]});
        FillTriangle(fine, fineWidth, fineHeight, {p[0], p[2], p[3]}, {q.colours[0], q.colours[2], q.colours[3]});
    }
    auto picture = std::make_shared<Platform::Image>(width, height);
    std::vector<std::uint8_t>& bytes = picture->MutablePixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int dy = 0; dy < kSamples; ++dy) {
                for (int dx = 0; dx < kSamples; ++dx) {
                    const std::size_t row = static_cast<std::size_t>(y) * kSamples + dy;
                    const std::size_t at = (row * fineWidth + static_cast<std::size_t>(x) * kSamples + dx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += fine[at + c];
                }
            }
            const float alpha = sum[3] / (kSamples * kSamples);
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c) bytes[at + c] = Rgba::ToByte(sum[3] > 0.0f ? sum[c] / sum[3] : 0.0f);
            bytes[at + 3] = Rgba::ToByte(alpha);
        }
    }
    picture_ = std::move(picture);
}

void GoalSpotRing::SubmitDraws(Platform::DrawList& list) {
    // A spot that holds all it can take is done: its ring leaves the picture to the pieces.
    if (const auto* spot = GetComponent<GoalObjectView>(); spot && !spot->CanRegisterChild()) return;
    const auto* art = GetComponent<Platform::SpriteRenderer>();
    if (!art || !art->GetSprite()) return;
    const Platform::Vec3 scale = GetTransform().LossyScale();
    const Painted wanted{
        art->LocalBounds(), inset, boxShaped, arcFrom, arcTo, 0.5f * (std::fabs(scale.x) + std::fabs(scale.y))};
    if (!(wanted == painted_)) Paint(wanted);
    if (!picture_) return;
    list.AddQuad(Platform::DrawSpace::World, SortingLayerRank(), SortingOrder(), picture_,
                 Platform::Affine2::FromTransform(GetTransform()), pictureBounds_, EffectiveColor());
}

} // namespace Tovanel::ILVO
