/*
 * Builds a short-lived drawing of one move and plays it until it removes itself. Create lays out
 * the line or ring, the arrowhead and the optional finger up front and leaves them fully faded.
 * Start then launches Play, which on each frame sets one common strength for the parts, puts the
 * finger where FingerAt says, and in the end destroys the guide's object.
 */
#include "game/hints/HintGuide.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathF.h"
#include "platform/engine/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tovanel::ILVO {
namespace {
using Platform::Vec2;
using Platform::Vec3;

constexpr const char* kSortingLayer = "Effects";
constexpr float kLineWidth = 0.09f;
constexpr float kHeadLength = 0.35f;
constexpr float kRingRadius = 0.7f;
constexpr int kRingPoints = 32;
const Platform::Rgba kGuideColour{1.0f, 0.95f, 0.77f, 0.85f};

Vec3 At(Vec2 p) { return {p.x, p.y, 0.0f}; }

/// The point at share s (0..1) of the path's length.
Vec2 AlongPath(const std::vector<Vec2>& path, float s) {
    if (path.empty()) return Vec2::Zero();
    float total = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) total += (path[i] - path[i - 1]).Length();
    float left = std::clamp(s, 0.0f, 1.0f) * total;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const float piece = (path[i] - path[i - 1]).Length();
        // Walks the pieces until the remaining length falls inside one. For (0,0), (3,0), (3,1)
        // and s = 0.5 the total is 4, so 2 is left on a piece of 3 and the result is (2,0). The
        // length test keeps repeated points from dividing by zero.
        if (left <= piece && piece > 0.0f) return Vec2::LerpUnclamped(path[i - 1], path[i], left / piece);
        left -= piece;
    }
    return path.back();
}

Platform::LineRenderer& MakeLine(Platform::GameObject& owner, const char* name) {
    Platform::GameObject& o = owner.GetEngine().CreateGameObject(name, &owner.GetTransform());
    auto& line = o.AddComponent<Platform::LineRenderer>();
    line.SetUseWorldSpace(true);
    line.SetWidth(kLineWidth);
    line.SetColors(kGuideColour, kGuideColour);
    (void)line.SetSortingLayerName(kSortingLayer);
    return line;
}
} // namespace

HintGuide& HintGuide::Create(Platform::Transform& parent, const HintMove& move,
                             std::shared_ptr<Platform::Sprite> fingerSprite) {
    Platform::GameObject& o = parent.GetGameObject().GetEngine().CreateGameObject("HintGuide", &parent);
    auto& guide = o.AddComponent<HintGuide>();
    guide.move = move;
    const std::vector<Vec2>& path = move.path;
    Platform::LineRenderer& line = MakeLine(o, "HintGuidePath");
    std::vector<Vec3> points;
    if (move.kind == HintMove::Kind::TAP && !path.empty()) {
        // Runs to kRingPoints inclusive: the 33rd point falls on the first again and closes the
        // ring.
        for (int i = 0; i <= kRingPoints; ++i) {
            const float a = 2.0f * Platform::MathF::kPi * static_cast<float>(i) / kRingPoints;
            points.push_back(At(path.front() + Vec2(std::cos(a), std::sin(a)) * kRingRadius));
        }
    } else {
        for (const Vec2& p : path) points.push_back(At(p));
    }
    line.SetPositions(std::move(points));
    guide.line = Platform::Handle<Platform::LineRenderer>(&line);
    if (move.kind != HintMove::Kind::TAP && path.size() >= 2) {
        // The arrowhead: two short strokes back from the end, along the path's last direction.
        const Vec2 end = path.back();
        Vec2 back = path[path.size() - 2] - end;
        // A carry without a free spot starts and ends at the same point, so it has no direction to
        // normalise and gets no arrowhead.
        if (back.SqrLength() > 0.0f) {
            back = back.Normalized() * kHeadLength;
            // Perpendicular to the stroke. For a path ending rightwards at (5,0), back is
            // (-0.35,0) and side (0,-0.21), so the strokes meet the end from (4.65,-0.21) and
            // (4.65,0.21).
            const Vec2 side(-back.y * 0.6f, back.x * 0.6f);
            Platform::LineRenderer& head = MakeLine(o, "HintGuideArrow");
            head.SetPositions({At(end + back + side), At(end), At(end + back - side)});
            guide.head = Platform::Handle<Platform::LineRenderer>(&head);
        }
    }
    if (fingerSprite && !path.empty()) {
        Platform::GameObject& f = o.GetEngine().CreateGameObject("GhostFinger", &o.GetTransform());
        auto& sprite = f.AddComponent<Platform::SpriteRenderer>();
        sprite.SetSprite(std::move(fingerSprite));
        (void)sprite.SetSortingLayerName(kSortingLayer);
        sprite.SetSortingOrder(1);
        f.GetTransform().SetPosition(At(path.front()));
        guide.finger = Platform::Handle<Platform::SpriteRenderer>(&sprite);
    }
    guide.SetStrength(0.0f);
    return guide;
}

Vec2 HintGuide::FingerAt(float t) const {
    // Negative during the first rest and above 1 once the path is done; the clamp turns both into
    // standing still. At t = 0.675, s is 0.25 and the eased share about 0.16.
    const float s = (t - kFingerRestSeconds) / kFingerMoveSeconds;
    // Eased, as a hand starts and stops.
    const float eased = std::clamp(s, 0.0f, 1.0f);
    return AlongPath(move.path, eased * eased * (3.0f - 2.0f * eased));
}

void HintGuide::Start() { StartRoutine(Play()); }

void HintGuide::SetStrength(float alpha) {
    auto faded = [alpha](Platform::Rgba c) {
        // Scales the constant colours, not the current ones, so a call on every frame does not
        // compound the fade: strength 0.5 gives the lines alpha 0.425.
        c.a *= alpha;
        return c;
    };
    for (Platform::LineRenderer* l : {line.Get(), head.Get()}) {
        if (l) l->SetColors(faded(kGuideColour), faded(kGuideColour));
    }
    if (Platform::SpriteRenderer* f = finger.Get()) f->SetColor(faded(Platform::Rgba::White()));
}

Platform::Routine HintGuide::Play() {
    float t = 0.0f;
    while (t < kShownSeconds) {
        // The smaller ramp wins: strength is 0.5 at 0.15 s, 1 from 0.3 to 2.3 s, and 0.5 again at
        // 2.45 s.
        const float in = std::min(1.0f, t / kFadeSeconds);
        const float out = std::min(1.0f, (kShownSeconds - t) / kFadeSeconds);
        SetStrength(std::min(in, out));
        if (Platform::SpriteRenderer* f = finger.Get()) f->GetTransform().SetPosition(At(FingerAt(t)));
        co_await Platform::NextFrame{};
        t += GetEngine().GetTime().DeltaSeconds();
    }
    GetEngine().Destroy(GetGameObject());
}

} // namespace Tovanel::ILVO
