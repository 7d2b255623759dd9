/*
 * Cuts an outline into convex counter-clockwise pieces. The points are first cleaned of
 * near-duplicates and straight-line vertices and turned counter-clockwise, because the later tests
 * read a positive cross product as a convex corner. A convex outline then stays whole or becomes a
 * fan, and any other is clipped ear by ear into triangles.
 */
#include "platform/physics/PolygonDecomposition.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Twice the signed area of triangle o, a, b, positive for a left turn: (0,0), (1,0), (0,1) gives
// 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// A turn smaller than this (relative to the edge lengths) counts as a straight line.
constexpr float kStraightTolerance = 1e-6f;

// Dividing the cross product by both edge lengths would give the sine of the turn, so the test
// does not depend on the polygon's size.
bool IsStraight(Vec2 prev, Vec2 v, Vec2 next) {
    float scale = (v - prev).Length() * (next - v).Length();
    return std::fabs(Cross(prev, v, next)) <= kStraightTolerance * scale;
}

// Needs a, b, c in counter-clockwise order; the three signs mean nothing otherwise.
bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Points on the boundary count as inside, so that an ear touching another vertex is refused.
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

std::vector<Vec2> Cleaned(const std::vector<Vec2>& points, float weldDistance) {
    std::vector<Vec2> out;
    const float weld2 = weldDistance * weldDistance;
    for (Vec2 p : points) {
        // One non-finite coordinate empties the whole outline, which Of then reports as
        // incomplete.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
        // Measured from the last kept point, not from the last one read, so a run of tiny steps
        // still yields a point once it has moved far enough.
        if (!out.empty() && (p - out.back()).SqrLength() <= weld2) continue;
        out.push_back(p);
    }
    while (out.size() > 1 && (out.front() - out.back()).SqrLength() <= weld2) out.pop_back();
    // Drop straight-line vertices until none is left (removing one can straighten a neighbour).
    bool changed = true;
    while (changed && out.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
            Vec2 prev = out[(i + out.size() - 1) % out.size()];
            Vec2 next = out[(i + 1) % out.size()];
            if (IsStraight(prev, out[i], next)) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Looks at the same index again, now holding the next vertex. At i = 0 the
                // unsigned value wraps and the loop's ++i brings it back to 0.
                --i;
            }
        }
    }
    return out;
}

bool IsConvexCcw(const std::vector<Vec2>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) <= 0.0f) return false;
    }
    return true;
}

} // namespace

float TwiceSignedArea(const std::vector<Vec2>& points) {
    float a = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec2 p = points[i];
        Vec2 q = points[(i + 1) % points.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

PolygonDecomposition PolygonDecomposition::Of(const std::vector<Vec2>& points, int maxVertices, float weldDistance) {
    PolygonDecomposition result;
    std::vector<Vec2> poly = Cleaned(points, weldDistance);
    if (poly.size() < 3 || TwiceSignedArea(poly) == 0.0f) {
        result.complete = false;
        return result;
    }
    if (TwiceSignedArea(poly) < 0.0f) std::reverse(poly.begin(), poly.end());

    // At least 3, so that the fan's step of maxN - 2 is never 0.
    const std::size_t maxN = static_cast<std::size_t>(std::max(3, maxVertices));
    if (IsConvexCcw(poly)) {
        if (poly.size() <= maxN) {
            result.pieces.push_back(std::move(poly));
            return result;
        }
        // A convex fan of sub-polygons sharing the first vertex.
        for (std::size_t start = 1; start + 1 < poly.size(); start += maxN - 2) {
            // With 10 vertices and a limit of 8, the pieces are 0,1..7 and then 0,7,8,9. The step
            // of 6 makes neighbours share the edge from 0 to 7, leaving no gap.
            std::vector<Vec2> piece{poly[0]};
            for (std::size_t i = start; i < poly.size() && piece.size() < maxN; ++i) piece.push_back(poly[i]);
            result.pieces.push_back(std::move(piece));
        }
        return result;
    }

    // Ear clipping: O(n^2) for the few dozen points a collider outline has.
    std::vector<Vec2> rest = poly;
    while (rest.size() > 3) {
        bool clipped = false;
        const std::size_t n = rest.size();
        for (std::size_t i = 0; i < n; ++i) {
            Vec2 a = rest[(i + n - 1) % n];
            Vec2 b = rest[i];
            Vec2 c = rest[(i + 1) % n];
            if (Cross(a, b, c) <= 0.0f) continue; // reflex or straight
            bool blocked = false;
            for (std::size_t k = 0; k < n && !blocked; ++k) {
                if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
                blocked = InsideTriangle(rest[k], a, b, c);
            }
            if (blocked) continue;
            result.pieces.push_back({a, b, c});
            // Cutting off the ear's tip changes the size and the indices, so the scan starts again
            // with a fresh n.
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            result.complete = false; // self-crossing outline: no ear left
            return result;
        }
    }
    if (Cross(rest[0], rest[1], rest[2]) > 0.0f) result.pieces.push_back(rest);
    return result;
}

} // namespace Platform
