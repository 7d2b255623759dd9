/*
 * Turns a built level scene into a plain Level of pieces, spots, partners, switches and reactions
 * that refer to each other by index, and supplies the geometry and angle helpers for it. ReadLevel
 * hands an empty Level to a Reader, which first walks the object tree to number what it finds and
 * then fills in the records that need those numbers. The order matters, because chains and
 * reactions look up switches, pieces and partners that must be registered by then. Whatever the
 * model cannot express is put into the level's unknown list as a sentence instead of stopping the
 * reading.
 */
#include "game/levels/solver/LevelModel.h"

#include "game/puzzle/ExternalObjectListener.h"
#include "game/puzzle/GoalObjectView.h"
#include "game/puzzle/PuzzleTerms.h"
#include "game/puzzle/QuestObjectView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace Tovanel::ILVO::Solver {

using Platform::ColliderShape;
using Platform::GameObject;
using Platform::Transform;
using Platform::Vec3;

namespace {

// Degrees in one radian, about 57.3: dividing by it turns degrees into radians.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// Positive angles turn counter-clockwise about the origin: (1, 0) turned by 90 becomes (0, 1).
Vec2 Turn(Vec2 v, float degrees) {
    const float r = degrees / kDegrees;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

bool InPolygon(const std::vector<Vec2>& poly, Vec2 p) {
    // Convex and counter-clockwise: inside when left of (or on) every edge.
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i];
        const Vec2 b = poly[(i + 1) % poly.size()];
        // The cross product is negative when the point lies to the right of the edge. For the edge
        // (0, 0) to (2, 0) the point (1, 1) gives 2 and stays in, (1, -1) gives -2 and is out. The
        // small tolerance keeps points on the edge inside despite rounding.
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-6f) return false;
    }
    // With fewer than three corners there is no area, even if no edge has ruled the point out.
    return poly.size() >= 3;
}

// Gathers the shapes of the object's own colliders, not those of its children. An object without a
// collider gives an empty area, which contains no point.
Area WorldArea(const GameObject& object) {
    Area area;
    const Transform& t = object.GetTransform();
    const Vec3 scale = t.LossyScale();
    const Vec3 at = t.Position();
    const float angle = t.EulerAngles().z;
    for (auto* collider : object.GetComponents<Platform::Collider2D>()) {
        std::vector<ColliderShape> shapes;
        collider->BuildShapes(Vec2(scale.x, scale.y), shapes);
        for (ColliderShape& s : shapes) {
            // The scale went into BuildShapes, so only the turn and then the move are left.
            // Turning has to come first, as it is about the object's own origin: the point (1, 0)
            // on an object at (3, 2) turned by 90 lands on (3, 3).
            s.center = Turn(s.center, angle) + Vec2(at.x, at.y);
            for (Vec2& v : s.vertices) v = Turn(v, angle) + Vec2(at.x, at.y);
            area.shapes.push_back(std::move(s));
        }
    }
    return area;
}

Vec2 XY(Vec3 v) { return {v.x, v.y}; }

/// Level-parent coordinates: the level's content sits at the parent's origin, unturned.
Vec2 LevelPoint(Vec3 p) { return {p.x, p.y}; }

/// A local position of `t` (relative to its parent) in the world.
Vec2 ParentPoint(const Transform& t, Vec3 local) {
    // Without a parent, local and world coordinates are the same.
    const Transform* parent = t.Parent();
    return parent ? XY(parent->TransformPoint(local)) : XY(local);
}

// Serves for one reading: its lists and maps are filled during Read and never cleared, so a second
// scene needs a new Reader. The Level it writes to must outlive it.
class Reader {
public:
    explicit Reader(Level& level) : level_(level) {}

    void Read(const Platform::Scene& scene) {
        for (GameObject* root : scene.RootObjects()) Collect(*root);
        // All switches are registered before a chain is built. Otherwise Chain would take an
        // object that is off, but that a reaction can turn on, for one that stays off.
        for (auto* r : reactionViews_) {
            for (const auto& o : r->activateObj) Switch(o.Get());
            for (const auto& o : r->deactivateObj) Switch(o.Get());
        }
        // Partners are numbered for every piece, whatever its type, so that the lookup in
        // ReadPiece cannot fail. Two pieces that meet the same object share one partner.
        for (auto* q : pieceViews_) {
            for (const auto& p : q->objectsToMeet) {
                if (p && !partnerIndex_.count(p.Get())) AddPartner(*p.Get());
            }
        }
        // Both loops keep the order of the views, so a number in pieceIndex_ is also the piece's
        // place in level_.pieces.
        for (auto* q : pieceViews_) level_.pieces.push_back(ReadPiece(*q));
        for (auto* r : reactionViews_) level_.reactions.push_back(ReadReaction(*r));
        for (std::size_t i = 0; i < spotViews_.size(); ++i) {
            level_.spots[i].chain = Chain(spotViews_[i]->GetGameObject());
        }
        // The chains of spots and partners are filled in last, but they need no more than the
        // finished switch list.
        for (auto& [t, i] : partnerIndex_)
            level_.partners[static_cast<std::size_t>(i)].chain = Chain(t->GetGameObject());
        CheckCouplings();
    }

private:
    void Collect(GameObject& object) {
        // The first camera met, parents before children, sets the view; later ones are ignored.
        if (auto* camera = object.GetComponent<Platform::Camera>(); camera && !haveCamera_) {
            haveCamera_ = true;
            level_.camera = XY(object.GetTransform().Position());
            level_.orthographicSize = camera->OrthographicSize();
        }
        if (auto* q = object.GetComponent<QuestObjectView>()) {
            pieceIndex_[q] = static_cast<int>(pieceViews_.size());
            pieceViews_.push_back(q);
        }
        if (auto* g = object.GetComponent<GoalObjectView>()) {
            // Keyed by the transform because the end positions of a carried piece name their goal
            // that way. The spot itself is stored at once, and its chain follows when the switches
            // are known.
            spotIndex_[&object.GetTransform()] = static_cast<int>(spotViews_.size());
            spotViews_.push_back(g);
            Spot spot;
            spot.name = object.Name();
            spot.multiple = g->allowMultipleGoalChildren;
            spot.area = WorldArea(object);
            level_.spots.push_back(std::move(spot));
        }
        // One object may carry several reactions, and each becomes an entry of its own.
        for (auto* r : object.GetComponents<ExternalObjectListener>()) reactionViews_.push_back(r);
        for (Transform* child : object.GetTransform().Children()) Collect(child->GetGameObject());
    }

    void Switch(GameObject* object) {
        // An object named by several reactions gets one switch number, so that they all act on the
        // same state.
        if (!object || switchIndex_.count(object)) return;
        switchIndex_[object] = static_cast<int>(level_.switchNames.size());
        level_.switchNames.push_back(object->Name());
        // The object's own flag, not whether it is visible: parents that are off are accounted for
        // separately in each chain.
        level_.switchesOnAtLoad.push_back(object->IsActiveSelf());
    }

    void AddPartner(Transform& t) {
        partnerIndex_[&t] = static_cast<int>(level_.partners.size());
        Partner p;
        p.name = t.GetGameObject().Name();
        // Either sign is enough: the layer number or a GoalObjectView on the object.
        p.onGoalLayer = t.GetGameObject().Layer() == kGoalObjectLayer ||
                        t.GetGameObject().GetComponent<GoalObjectView>() != nullptr;
        p.area = WorldArea(t.GetGameObject());
        level_.partners.push_back(std::move(p));
    }

    // Lists what decides whether the object is active, from itself up to the root. A switch is
    // listed whatever its present state, while an object that is off and is no switch marks the
    // whole chain as off for good. A piece below a disabled group is therefore lost, unless a
    // reaction names that group.
    ActiveChain Chain(const GameObject& object) const {
        ActiveChain chain;
        for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
            const GameObject& o = t->GetGameObject();
            if (auto it = switchIndex_.find(&o); it != switchIndex_.end()) {
                chain.switches.push_back(it->second);
            } else if (!o.IsActiveSelf()) {
                chain.offForGood = true;
            }
        }
        return chain;
    }

    // The state at the start only: one disabled object on the way up is enough for false, whether
    // or not it is a switch.
    [[nodiscard]] bool ActiveAtLoad(const GameObject& object) const {
        for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
            if (!t->GetGameObject().IsActiveSelf()) return false;
        }
        return true;
    }

    Piece ReadPiece(QuestObjectView& q) {
        GameObject& object = q.GetGameObject();
        const Transform& t = object.GetTransform();
        Piece p;
        p.name = object.Name();
        p.interactive = q._isInteractive;
        p.win = q._isWinCondition;
        p.inGroup = q._isWinGroup;
        p.group = q._winGroupNumber;
        p.lockOnGoal = q.lockOnGoal;
        p.eventLayer = q.objectEventLayer;
        p.chain = Chain(object);
        // Either selfSwitch or selfOff describes the piece's own flag: if a reaction can change
        // it, the state is kept with the switch and selfOff is left alone.
        if (auto it = switchIndex_.find(&object); it != switchIndex_.end()) {
            p.selfSwitch = it->second;
        } else {
            p.selfOff = !object.IsActiveSelf();
        }
        p.activeAtLoad = ActiveAtLoad(object);
        p.area = WorldArea(object);
        p.position = XY(t.Position());

        const QuestListener& l = q.questListener;
        p.listens = l.listensToObjects;
        p.listenLayer = l.eventListeningLayer;
        p.locksListenLayer = l.reachingGoalLocksListeningLayer;
        if (p.listens) {
            // A piece has one follow mode. If several flags are set, position wins over rotation
            // and rotation over colour; with none set the mode keeps its default.
            if (l.listeningChangesPosition) {
                p.follow = FollowMode::Slides;
            } else if (l.listeningChangesRotation) {
                p.follow = FollowMode::Turns;
            } else if (l.listeningChangesColor) {
                p.follow = FollowMode::Tints;
            }
        }
        p.followSpeed = l.listeningTranslationSpeed;
        // The listener stores positions relative to the piece's parent. They are converted for the
        // model here, while the comparison below stays in local coordinates on both sides.
        p.followStart = ParentPoint(t, l.startPosition);
        p.followGoal = ParentPoint(t, l.goalPosition);
        const Vec3 local = t.LocalPosition();
        // 2 stands for at the goal, 0 for at the start and 1 for anywhere else. The goal is tested
        // first, so a piece whose start and goal coincide counts as being at the goal.
        if ((local - l.goalPosition).Length() < 1e-3f) {
            p.followInitial = 2;
        } else if ((local - l.startPosition).Length() < 1e-3f) {
            p.followInitial = 0;
        } else {
            p.followInitial = 1;
        }

        switch (q.questType) {
        case QuestObjectView::Type::ROTATION: {
            p.kind = PieceKind::Turned;
            // Start and goals are brought into 0 to 360, so -90 and 270 become the same angle. The
            // limits below are not, because a range may have to reach below 0.
            p.startAngle = NormalAngle(t.EulerAngles().z);
            for (const auto& g : q.goalRotations) p.goals.push_back({NormalAngle(g.goalRotation), g.goalLayer});
            p.captureAngle = q.questRotator.snappingAngle;
            p.clamp = q.questRotator.clampRotation;
            p.minAngle = q.questRotator.minRotation;
            p.maxAngle = q.questRotator.maxRotation;
            // Limits in the wrong order mean a range that passes through 0, so one of them is
            // moved by a full turn. From 330 to 30 becomes -30 to 30, and from 10 to -20 becomes
            // 10 to 340.
            if (p.minAngle > p.maxAngle) {
                if (p.maxAngle >= 0.0f) {
                    p.minAngle -= 360.0f;
                } else {
                    p.maxAngle += 360.0f;
                }
            }
            break;
        }
        case QuestObjectView::Type::DRAG_N_DROP:
            p.kind = PieceKind::Carried;
            p.start = LevelPoint(q.startPosition);
            for (const auto& e : q.endPositions) {
                auto it = e.goalObject ? spotIndex_.find(e.goalObject.Get()) : spotIndex_.end();
                if (it == spotIndex_.end()) continue; // never takes the piece
                p.entries.push_back({it->second, LevelPoint(e.goalPosition), e.isWinPosition, e.goalLayer});
            }
            break;
        case QuestObjectView::Type::DRAG_ON_LINE: {
            p.kind = PieceKind::Slid;
            // The line may be stored relative to the parent. If the flag is off or there is no
            // parent, frame is null and the values are taken as world coordinates already.
            const Transform* frame = q.questLineDragger.useLocalCdnts ? t.Parent() : nullptr;
            auto world = [frame](Vec2 v) { return frame ? XY(frame->TransformPoint(Vec3(v.x, v.y, 0.0f))) : v; };
            p.lineStart = world(q.questLineDragger.startPos);
            p.lineEnd = world(q.questLineDragger.endPos);
            p.captureDistance = q.questLineDragger.CaptureDistance();
            break;
        }
        case QuestObjectView::Type::MEETING:
            p.kind = PieceKind::Meeting;
            for (const auto& m : q.objectsToMeet) {
                // at cannot throw here: Read has given every non-null partner a number before the
                // pieces are read.
                if (m) p.partners.push_back(partnerIndex_.at(m.Get()));
            }
            break;
        case QuestObjectView::Type::CARD_DROP:
            p.kind = PieceKind::CardDrop;
            p.wantedCard = q.questCardDrop.cardWaitingFor;
            p.cardLayer = q.questCardDrop.goalLayer;
            break;
        case QuestObjectView::Type::BUTTON:
            p.kind = PieceKind::Button;
            p.buttonLayer = q.questButton.goalLayer;
            break;
        }
        return p;
    }

    // Empty handles and pieces that were not met in the scene are dropped, so the result may be
    // shorter than the list given.
    std::vector<int> Pieces(const std::vector<Platform::Handle<QuestObjectView>>& handles) const {
        std::vector<int> out;
        for (const auto& h : handles) {
            if (auto it = h ? pieceIndex_.find(h.Get()) : pieceIndex_.end(); it != pieceIndex_.end())
                out.push_back(it->second);
        }
        return out;
    }
    // Only for the lists Read has passed to Switch. Handles from elsewhere would have no number,
    // and at would throw.
    std::vector<int> Switches(const std::vector<Platform::Handle<GameObject>>& handles) const {
        std::vector<int> out;
        for (const auto& h : handles) {
            if (h) out.push_back(switchIndex_.at(h.Get()));
        }
        return out;
    }

    Reaction ReadReaction(ExternalObjectListener& r) {
        Reaction out;
        out.name = r.GetGameObject().Name();
        using T = ExternalObjectListener::Type;
        switch (r.listenerType) {
        case T::OBJECT_WIN: out.trigger = Reaction::Trigger::PieceWins; break;
        case T::GROUP_WIN: out.trigger = Reaction::Trigger::GroupWins; break;
        case T::LEVEL_WIN: out.trigger = Reaction::Trigger::LevelWins; break;
        case T::OBJECT_CHANGE: out.trigger = Reaction::Trigger::PieceReports; break;
        }
        // If the piece is not set or not part of the scene, out.piece keeps its default.
        if (auto it = r.objectListeningTo ? pieceIndex_.find(r.objectListeningTo.Get()) : pieceIndex_.end();
            it != pieceIndex_.end())
            out.piece = it->second;
        out.group = r.groupListeningTo;
        // Each list counts only while its flag is on; objects in a list that is not in use are
        // still numbered as switches.
        if (r.isDeactivatingObject) out.deactivate = Switches(r.deactivateObj);
        if (r.isActivatingObject) out.activate = Switches(r.activateObj);
        if (r.isAwakeningObjects) {
            out.wake = Pieces(r.awakeObj);
            out.wakeAtCreation = out.wake;
        }
        if (r.isSleepingObjects) out.sleep = Pieces(r.sleepObj);
        out.chain = Chain(r.GetGameObject());
        out.activeAtLoad = ActiveAtLoad(r.GetGameObject());
        if (r.isShiftingObject && r.objectToShift) ReadGlide(r, out);
        return out;
    }

    // Called only when objectToShift is set, and after the pieces have been collected. Just one
    // case is modelled, a meeting piece that does not listen to others. Another kind of piece goes
    // into the unknown list, and so does each piece or spot below a shifted object that is no
    // piece itself.
    void ReadGlide(ExternalObjectListener& r, Reaction& out) {
        Transform& moved = *r.objectToShift.Get();
        // Both ends must use the same frame: either that of the shifted object's parent or the
        // level's own coordinates.
        auto point = [&](Vec3 p) { return r.useLocalPositions ? ParentPoint(moved, p) : LevelPoint(p); };
        out.glideStart = point(r.startPos);
        out.glideEnd = point(r.endPos);
        if (auto* q = moved.GetGameObject().GetComponent<QuestObjectView>()) {
            if (q->questType == QuestObjectView::Type::MEETING && !q->questListener.listensToObjects) {
                out.glides = pieceIndex_.at(q);
            } else {
                level_.unknown.push_back(out.name + " glides " + moved.GetGameObject().Name() +
                                         ", a piece that is also moved otherwise");
            }
            return;
        }
        auto carries = [&moved](const GameObject& o) {
            // The second test leaves out the shifted object itself, so that only what lies below
            // it counts.
            return o.GetTransform().IsChildOf(moved) && &o.GetTransform() != &moved;
        };
        for (auto* q : pieceViews_) {
            if (carries(q->GetGameObject()))
                level_.unknown.push_back(out.name + " glides the parent of the piece " + q->GetGameObject().Name());
        }
        for (auto* g : spotViews_) {
            if (carries(g->GetGameObject()))
                level_.unknown.push_back(out.name + " glides the parent of the spot " + g->GetGameObject().Name());
        }
    }

    /// Couplings the state of the model cannot follow.
    void CheckCouplings() {
        // Runs last because it compares finished pieces with each other. It adds to the unknown
        // list and sets followBetween, and changes nothing else.
        auto& pieces = level_.pieces;
        // A slid leader publishes the square of its travelled fraction: halfway along the line
        // its followers stand at a quarter of their paths.
        for (Piece& f : pieces) {
            for (const Piece& p : pieces) {
                if (&p != &f && p.kind == PieceKind::Slid && p.eventLayer == f.listenLayer) f.followBetween = 0.25f;
            }
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            // Such a piece would have two sources for its position, the leader and the finger.
            if (p.follow == FollowMode::Slides && p.interactive && p.kind != PieceKind::CardDrop &&
                p.kind != PieceKind::Button)
                level_.unknown.push_back(p.name + " follows other pieces and is moved by the finger as well");
            // Its angle would come from its leader while its own goals also wait for one.
            if (p.follow == FollowMode::Turns && p.kind == PieceKind::Turned && p.win && !p.goals.empty())
                level_.unknown.push_back(p.name + " is turned by other pieces and has goals of its own");
            if (p.kind == PieceKind::Turned && p.clamp) {
                const bool inside = AngleInside(p.startAngle, p.minAngle, p.maxAngle);
                if (!inside) level_.unknown.push_back(p.name + " starts outside its turning range");
            }
            // From here on the piece is looked at as a leader: one the player turns, with others
            // sliding along as it goes.
            if (p.kind != PieceKind::Turned || !p.interactive) continue;
            int sliders = 0;
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                const Piece& f = pieces[j];
                // A follower belongs to this leader when it listens on the layer the leader sends
                // on; the piece itself is left out.
                if (j == i || f.follow != FollowMode::Slides || f.listenLayer != p.eventLayer) continue;
                ++sliders;
                if (p.win && !p.goals.empty()) level_.unknown.push_back(p.name + " has goals and also moves " + f.name);
                if (p.clamp) level_.unknown.push_back(p.name + " is held in a range and moves " + f.name);
            }
            // One slider is accepted. Two pieces that slide on the same layer make the count 2,
            // and the leader is listed once, on top of any entry per follower.
            if (sliders > 1) level_.unknown.push_back(p.name + " moves several pieces along their paths at once");
        }
        for (const Piece& p : pieces) {
            if (p.kind != PieceKind::Meeting) continue;
            for (const Reaction& r : level_.reactions) {
                if (r.glides >= 0 && &pieces[static_cast<std::size_t>(r.glides)] == &p &&
                    p.follow == FollowMode::Slides)
                    level_.unknown.push_back(p.name + " both glides and follows");
            }
        }
    }

    /// The piece above `object` in the scene, if any (not the object's own).
    [[nodiscard]] const QuestObjectView* Carrier(const GameObject& object) const {
        for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) {
            if (auto* q = t->GetGameObject().GetComponent<QuestObjectView>()) return q;
        }
        return nullptr;
    }

    /// Spots, partners and meeting pieces that ride on a piece move with it. A carried piece
    /// only takes its spots along (they are found wherever it is); anything else is not modelled.
    void CheckCarriers() {
        auto moves = [](const QuestObjectView& q) {
            return q.questType == QuestObjectView::Type::ROTATION ||
                   q.questType == QuestObjectView::Type::DRAG_ON_LINE || q.questListener.listeningChangesPosition ||
                   q.questListener.listeningChangesRotation;
        };
        for (std::size_t i = 0; i < spotViews_.size(); ++i) {
            const QuestObjectView* q = Carrier(spotViews_[i]->GetGameObject());
            if (!q) continue;
            if (moves(*q)) {
                level_.unknown.push_back("the spot " + level_.spots[i].name + " rides on the moving piece " +
                                         q->Name());
            } else if (q->questType == QuestObjectView::Type::DRAG_N_DROP) {
                level_.spots[i].carrier = pieceIndex_.at(q);
            }
        }
        for (auto& [t, i] : partnerIndex_) {
            const QuestObjectView* q = Carrier(t->GetGameObject());
            if (q && (moves(*q) || q->questType == QuestObjectView::Type::DRAG_N_DROP))
                level_.unknown.push_back("the meeting partner " + t->GetGameObject().Name() + " rides on the piece " +
                                         q->Name());
        }
        for (auto* q : pieceViews_) {
            if (q->questType != QuestObjectView::Type::MEETING) continue;
            const QuestObjectView* c = Carrier(q->GetGameObject());
            if (c && (moves(*c) || c->questType == QuestObjectView::Type::DRAG_N_DROP))
                level_.unknown.push_back("the meeting piece " + q->Name() + " rides on the piece " + c->Name());
        }
    }

public:
    static bool AngleInside(float angle, float lo, float hi) {
        // The same direction can be written a full turn lower or higher. An angle of 350 is inside
        // -30 to 30 because 350 - 360 = -10 fits. The tolerance of a thousandth lets a piece stand
        // exactly on a limit.
        for (float k : {-360.0f, 0.0f, 360.0f}) {
            if (angle + k >= lo - 1e-3f && angle + k <= hi + 1e-3f) return true;
        }
        return false;
    }

private:
    Level& level_;
    // Set by the first camera found, so that a later one cannot overwrite the view.
    bool haveCamera_ = false;
    std::vector<QuestObjectView*> pieceViews_;
    std::vector<GoalObjectView*> spotViews_;
    std::vector<ExternalObjectListener*> reactionViews_;
    // The four maps lead from a scene object to its place in the matching list of the Level.
    // Entries are only added, in step with those lists, so a number stays valid throughout the
    // reading.
    std::map<const QuestObjectView*, int> pieceIndex_;
    std::map<const Transform*, int> spotIndex_;
    std::map<const Transform*, int> partnerIndex_;
    std::map<const GameObject*, int> switchIndex_;
};

} // namespace

// True as soon as one shape holds the point; the rim of a circle counts as inside, and an area
// without shapes holds nothing.
bool Area::Contains(Vec2 p) const {
    for (const ColliderShape& s : shapes) {
        if (s.kind == ColliderShape::Kind::Circle) {
            if ((p - s.center).SqrLength() <= s.radius * s.radius) return true;
        } else if (InPolygon(s.vertices, p)) {
            return true;
        }
    }
    return false;
}

bool Area::Touches(Vec2 a, Vec2 b) const {
    constexpr int kSteps = 200;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        if (Contains(a + (b - a) * t)) return true;
    }
    return false;
}

// The middle of the box around all shapes, not their centre of mass, so it may lie outside every
// shape. A circle of radius 1 at the origin and a box reaching to x = 5 give x = (-1 + 5) / 2 = 2.
Vec2 Area::Centre() const {
    Vec2 lo(1e9f, 1e9f);
    Vec2 hi(-1e9f, -1e9f);
    auto grow = [&](Vec2 p) {
        lo = Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    };
    for (const ColliderShape& s : shapes) {
        if (s.kind == ColliderShape::Kind::Circle) {
            grow(s.center - Vec2(s.radius, s.radius));
            grow(s.center + Vec2(s.radius, s.radius));
        }
        for (Vec2 v : s.vertices) grow(v);
    }
    // Without shapes lo and hi still hold their starting values, so they must not be averaged.
    return shapes.empty() ? Vec2() : (lo + hi) * 0.5f;
}

// Lays a grid of perSide by perSide cells over the box around the shapes and keeps the cell
// centres that lie inside. The result holds at most perSide squared points, and may be empty for a
// narrow area that no centre hits.
std::vector<Vec2> Area::InsidePoints(int perSide) const {
    std::vector<Vec2> out;
    if (shapes.empty()) return out;
    Vec2 lo(1e9f, 1e9f);
    Vec2 hi(-1e9f, -1e9f);
    for (const ColliderShape& s : shapes) {
        if (s.kind == ColliderShape::Kind::Circle) {
            lo = Vec2(std::min(lo.x, s.center.x - s.radius), std::min(lo.y, s.center.y - s.radius));
            hi = Vec2(std::max(hi.x, s.center.x + s.radius), std::max(hi.y, s.center.y + s.radius));
        }
        for (Vec2 v : s.vertices) {
            lo = Vec2(std::min(lo.x, v.x), std::min(lo.y, v.y));
            hi = Vec2(std::max(hi.x, v.x), std::max(hi.y, v.y));
        }
    }
    for (int i = 0; i < perSide; ++i) {
        for (int j = 0; j < perSide; ++j) {
            // The half step puts the point in the middle of its cell, away from the border: two
            // cells over 0 to 4 give 1 and 3.
            const Vec2 p(lo.x + (hi.x - lo.x) * (static_cast<float>(i) + 0.5f) / static_cast<float>(perSide),
                         lo.y + (hi.y - lo.y) * (static_cast<float>(j) + 0.5f) / static_cast<float>(perSide));
            if (Contains(p)) out.push_back(p);
        }
    }
    return out;
}

// Returns a copy in which the point from has gone to to and everything else has turned about it.
// With from (1, 0), to (5, 5) and 90 degrees, a corner at (2, 0) ends at (5, 6).
Area Area::Moved(Vec2 from, Vec2 to, float degrees) const {
    Area out = *this;
    for (ColliderShape& s : out.shapes) {
        // The pivot is subtracted before the turn, as Turn works about the origin. Radii need no
        // change.
        s.center = Turn(s.center - from, degrees) + to;
        for (Vec2& v : s.vertices) v = Turn(v - from, degrees) + to;
    }
    return out;
}

Level ReadLevel(const Platform::Scene& scene) {
    Level level;
    level.scene = scene.Name();
    // The Reader writes into level through a reference and is gone again before level is returned.
    Reader(level).Read(scene);
    return level;
}

float NormalAngle(float degrees) {
    // fmod keeps the sign: 725 gives 5, but -90 stays -90 and needs the full turn added to become
    // 270.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360. It is mapped to 0, so the result
    // stays below 360.
    return a >= 360.0f ? 0.0f : a;
}

// The shortest turn from a to b, with its sign: from 350 to 10 is 20, from 10 to 350 is -20.
// Opposite directions give 180, never -180.
float AngleBetween(float a, float b) {
    float d = NormalAngle(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

} // namespace Tovanel::ILVO::Solver
