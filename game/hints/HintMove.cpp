#include "game/hints/HintMove.h"

#include "game/puzzle/GoalObjectView.h"
#include "game/puzzle/QuestObjectView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/MathF.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace Tovanel::ILVO {
namespace {
using Platform::Vec2;

constexpr int kArcPoints = 24;
// How far below a card-wanting piece the card comes from (the strip lies at the bottom).
constexpr float kCardComesFrom = 3.0f;

float SignedDegrees(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

/// The turn (degrees, signed) from the piece's angle to its nearest goal that its bounds allow.
float TurnToGoal(const QuestObjectView& piece) {
    const QuestRotator& rotator = piece.questRotator;
    const float now = piece.GetTransform().EulerAngles().z;
    float best = 0.0f;
    bool found = false;
    for (const RotationGoalContainer& goal : piece.goalRotations) {
        float turn = SignedDegrees(now, goal.goalRotation);
        if (rotator.clampRotation) {
            // Measured inside the bounds: the way round that stays between them.
            float at = now;
            if (at > rotator.maxRotation) at -= 360.0f;
            if (at < rotator.minRotation) at += 360.0f;
            float target = at + turn;
            if (target > rotator.maxRotation || target < rotator.minRotation) turn += turn > 0.0f ? -360.0f : 360.0f;
            target = at + turn;
            if (target > rotator.maxRotation + 0.5f || target < rotator.minRotation - 0.5f) continue;
        }
        if (!found || std::fabs(turn) < std::fabs(best)) best = turn;
        found = true;
    }
    // A crank without goals of its own: a half turn to show that it turns.
    return found ? best : 180.0f;
}

/// How far from its pivot a finger takes the piece: within its picture, not on the pivot.
float GrabRadius(const QuestObjectView& piece) {
    const auto* sprite = piece.GetGameObject().GetComponentInChildren<Platform::SpriteRenderer>();
    if (!sprite) return 0.8f;
    const Platform::Rect local = sprite->LocalBounds();
    const float r = 0.35f * std::max(local.width, local.height) * piece.GetTransform().LossyScale().x;
    return std::clamp(r, 0.4f, 1.6f);
}

Vec2 CarryGoal(const QuestObjectView& piece, Vec2 from) {
    for (const DragNDropGoalContainer& entry : piece.endPositions) {
        const Platform::Transform* spot = entry.goalObject.Get();
        if (!entry.isWinPosition || !spot) continue;
        const auto* view = spot->GetGameObject().GetComponent<GoalObjectView>();
        if (view && !view->CanRegisterChild()) continue;
        return spot->Position().XY();
    }
    return from;
}
} // namespace

HintMove HintMove::Of(const QuestObjectView& piece) {
    HintMove move;
    const Vec2 at = piece.GetTransform().Position().XY();
    switch (piece.questType) {
    case QuestObjectView::Type::ROTATION: {
        move.kind = Kind::TURN;
        const float turn = TurnToGoal(piece);
        const float radius = GrabRadius(piece);
        const float start = piece.GetTransform().EulerAngles().z + 90.0f;
        for (int i = 0; i <= kArcPoints; ++i) {
            const float a = Platform::MathF::Radians(start + turn * static_cast<float>(i) / kArcPoints);
            move.path.push_back(at + Vec2(std::cos(a), std::sin(a)) * radius);
        }
        break;
    }
    case QuestObjectView::Type::DRAG_ON_LINE:
        move.kind = Kind::SLIDE;
        move.path = {at, piece.questLineDragger.InternalEndPos()};
        break;
    case QuestObjectView::Type::DRAG_N_DROP:
        move.kind = Kind::CARRY;
        move.path = {at, CarryGoal(piece, at)};
        break;
    case QuestObjectView::Type::CARD_DROP:
        move.kind = Kind::GIVE_CARD;
        move.path = {at - Vec2(0.0f, kCardComesFrom), at};
        break;
    case QuestObjectView::Type::BUTTON:
    case QuestObjectView::Type::MEETING:
        move.kind = Kind::TAP;
        move.path = {at};
        break;
    }
    return move;
}

const char* HintMove::KindName(Kind kind) {
    switch (kind) {
    case Kind::TURN: return "turn";
    case Kind::SLIDE: return "slide";
    case Kind::CARRY: return "carry";
    case Kind::TAP: return "tap";
    case Kind::GIVE_CARD: return "give a card";
    }
    return "move";
}

} // namespace Tovanel::ILVO
