/*
 * Answers point and ray queries by mirroring each registered collider as a static Box2D body that
 * is never simulated. Changes are only noted when they happen; the next query compares change
 * stamps, updates the entries that differ and then asks Box2D. The callbacks pass their hits to
 * AddCandidate, which keeps one per collider, and RaycastAll sorts them. The candidate list, query
 * counter and shape scratch list are shared members, so two queries must not overlap in time.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/MathF.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsUnits.h"
#include "platform/physics/PolygonDecomposition.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Relies on Register having stored the collider's address in the body's user data.
Collider2D* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetBody()->GetUserData().pointer);
}

// Layer 3 with mask 8 passes, since 8 >> 3 leaves bit 0 set. The mask is unsigned so that layer 31
// shifts like the others.
bool OnMask(const Collider2D& c, std::uint32_t mask) {
    return (mask >> static_cast<unsigned>(c.GetGameObject().Layer())) & 1u;
}

// A piece is handed to the library only if it cannot collapse there: the library welds
// vertices closer than half its slop and silently replaces degenerate polygons with a box.
bool IsSafePolygon(const std::vector<Vec2>& v) {
    // The upper limit also protects the fixed-size vertex array in RebuildFixtures.
    if (v.size() < 3 || v.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    const float minFeature = PhysicsUnits::kMinFeatureWorld;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return false;
        for (std::size_t j = i + 1; j < v.size(); ++j) {
            if ((v[i] - v[j]).SqrLength() < minFeature * minFeature) return false;
        }
    }
    // The area is signed, so a polygon with a negative area is refused as well as one whose
    // corners lie apart but almost on one line.
    return TwiceSignedArea(v) * 0.5f > minFeature * minFeature;
}

} // namespace

// Box2D reports fixtures whose bounding boxes meet the query box, so TestPoint has to make the
// exact decision. Returning true keeps the search going, since several colliders may contain the
// point.
class PhysicsWorld::PointCallback final : public b2QueryCallback {
public:
    PointCallback(PhysicsWorld& world, b2Vec2 point, std::uint32_t mask, Vec2 normal)
        : world_(world), point_(point), mask_(mask), normal_(normal) {}
    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* c = ColliderOf(fixture);
        if (!OnMask(*c, mask_) || !fixture->TestPoint(point_)) return true;
        RaycastHit2D hit;
        hit.point = PhysicsUnits::FromBox2D(point_);
        hit.normal = normal_;
        hit.collider = c;
        world_.AddCandidate(world_.entries_[static_cast<std::size_t>(c->slot_)], hit);
        return true;
    }

private:
    PhysicsWorld& world_;
    b2Vec2 point_;
    std::uint32_t mask_;
    Vec2 normal_;
};

// Collects the hits along a ray that may have been cut shorter than the caller asked for, which is
// why it holds both lengths.
class PhysicsWorld::RayCallback final : public b2RayCastCallback {
public:
    RayCallback(PhysicsWorld& world, std::uint32_t mask, float length, float requested)
        : world_(world), mask_(mask), length_(length), requested_(requested) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = ColliderOf(fixture);
        if (!OnMask(*c, mask_)) return -1.0f; // ignore this fixture, keep the ray whole
        RaycastHit2D hit;
        hit.point = PhysicsUnits::FromBox2D(point);
        hit.normal = {normal.x, normal.y};
        hit.distance = fraction * length_;
        // Measured against the requested distance, not the shortened ray. With 20 requested, a ray
        // cut to 8 and a Box2D fraction of 0.5, the distance is 4 and the fraction 0.2. An
        // infinite request has no meaningful fraction and gives 0.
        hit.fraction = std::isfinite(requested_) && requested_ > 0.0f ? hit.distance / requested_ : 0.0f;
        hit.collider = c;
        world_.AddCandidate(world_.entries_[static_cast<std::size_t>(c->slot_)], hit);
        return 1.0f; // every hit along the whole ray, not only the nearest
    }

private:
    PhysicsWorld& world_;
    std::uint32_t mask_;
    float length_;
    float requested_;
};

PhysicsWorld::PhysicsWorld(Engine& /*engine*/) : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {}

// Colliders may outlive the world. Clearing their links stops their destructors from calling
// Unregister on a world that is gone.
PhysicsWorld::~PhysicsWorld() {
    for (Entry& e : entries_) {
        e.collider->world_ = nullptr;
        e.collider->slot_ = -1;
    }
}

// Registering twice does nothing. The body starts without fixtures; they are built during a later
// sync, once the transform is read.
void PhysicsWorld::Register(Collider2D& collider) {
    if (collider.world_) return;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    Entry e;
    e.collider = &collider;
    e.transform = &collider.GetTransform();
    e.body = world_->CreateBody(&def);
    e.joinOrder = nextJoinOrder_++;
    collider.world_ = this;
    collider.slot_ = static_cast<int>(entries_.size());
    entries_.push_back(e);
    // Needed because a new collider does not have to change the global transform stamp, and
    // SyncChanged would then return early.
    collidersChanged_ = true;
}

void PhysicsWorld::Unregister(Collider2D& collider) {
    if (collider.world_ != this || collider.slot_ < 0) return;
    const auto slot = static_cast<std::size_t>(collider.slot_);
    // The body must go before its entry is overwritten below, as the entry holds the pointer to
    // it. Its fixtures are destroyed with it.
    world_->DestroyBody(entries_[slot].body);
    // The last entry fills the gap, so removal does not shift the others. With A, B, C and A
    // removed, C moves to slot 0 and its slot_ must follow. Its joinOrder moves along, so ties
    // still sort as before.
    if (slot + 1 != entries_.size()) {
        entries_[slot] = entries_.back();
        entries_[slot].collider->slot_ = static_cast<int>(slot);
    }
    entries_.pop_back();
    collider.world_ = nullptr;
    collider.slot_ = -1;
    // The bounds only grow while colliders are registered; an empty world is the one point where
    // they start afresh.
    if (entries_.empty()) hasBounds_ = false;
}

void PhysicsWorld::MarkShapeChanged(Collider2D& collider) {
    if (collider.world_ == this && collider.slot_ >= 0) {
        entries_[static_cast<std::size_t>(collider.slot_)].shapeChanged = true;
        collidersChanged_ = true;
    }
}

void PhysicsWorld::SyncChanged() {
    const std::uint64_t latest = Transform::LatestChangeStamp();
    // The common case: with no collider marked and no transform changed since the last sync, the
    // entries are not even walked.
    if (!collidersChanged_ && latest == syncedStamp_) return;
    const std::uint64_t before = resyncCount_;
    for (Entry& e : entries_) {
        if (e.shapeChanged || e.stamp != e.transform->ChangeStamp()) Resync(e);
    }
    syncedStamp_ = latest;
    collidersChanged_ = false;
    // Flushing is worthwhile only when a body was moved or rebuilt, which the counter shows.
    if (resyncCount_ != before) FlushMovedProxies();
}

namespace {
// The world is never stepped, and stepping is what empties the broad phase's list of moved
// proxies; left alone it grows with every move, and each destroyed proxy searches it.
struct IgnorePairs {
    // The broad phase reports overlapping pairs here; they are dropped because queries need no
    // contacts.
    void AddPair(void*, void*) {}
};
} // namespace

void PhysicsWorld::FlushMovedProxies() {
    IgnorePairs ignore;
    // UpdatePairs clears the list of moved proxies once it has gone through it. The cast is needed
    // because Box2D hands out its contact manager as const only.
    const_cast<b2BroadPhase&>(world_->GetContactManager().m_broadPhase).UpdatePairs(&ignore);
}

void PhysicsWorld::Resync(Entry& e) {
    const Transform& t = *e.transform;
    const Vec3 position = t.Position();
    const Vec3 scale3 = t.LossyScale();
    const Vec2 scale{scale3.x, scale3.y};
    const float angleRadians = MathF::Radians(t.Rotation().EulerAngles().z);
    // Scale is baked into the fixtures' vertices and radii, so only a new scale or shape needs a
    // rebuild. Moving or turning the object just sets the body's transform below.
    if (e.shapeChanged || !(scale == e.scale)) {
        e.scale = scale;
        e.shapeChanged = false;
        RebuildFixtures(e);
    }
    e.body->SetTransform(PhysicsUnits::ToBox2D(position.XY()), angleRadians);
    e.stamp = t.ChangeStamp();
    ++resyncCount_;

    // Widens the shared bounds by each fixture's box. They never shrink when a collider moves
    // away: one that spanned 0 to 2 and now spans 10 to 12 leaves 0 to 12. That can only make rays
    // longer than needed, not too short.
    for (b2Fixture* f = e.body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, e.body->GetTransform(), 0);
        const Vec2 lo = PhysicsUnits::FromBox2D(box.lowerBound);
        const Vec2 hi = PhysicsUnits::FromBox2D(box.upperBound);
        if (!hasBounds_) {
            boundsMin_ = lo;
            boundsMax_ = hi;
            hasBounds_ = true;
        } else {
            boundsMin_ = {std::min(boundsMin_.x, lo.x), std::min(boundsMin_.y, lo.y)};
            boundsMax_ = {std::max(boundsMax_.x, hi.x), std::max(boundsMax_.y, hi.y)};
        }
    }
}

void PhysicsWorld::RebuildFixtures(Entry& e) {
    while (b2Fixture* f = e.body->GetFixtureList()) e.body->DestroyFixture(f);
    // BuildShapes appends, so pieces left from the previous collider would otherwise become
    // fixtures of this one.
    shapeScratch_.clear();
    e.collider->BuildShapes(e.scale, shapeScratch_);
    for (const ColliderShape& s : shapeScratch_) {
        if (s.kind == ColliderShape::Kind::Circle) {
            // The centre is checked here because a collider may test only its radius, as
            // CircleCollider2D does.
            if (!(s.radius > 0.0f) || !std::isfinite(s.radius) || !std::isfinite(s.center.x) ||
                !std::isfinite(s.center.y)) {
                continue;
            }
            b2CircleShape circle;
            circle.m_p = PhysicsUnits::ToBox2D(s.center);
            circle.m_radius = PhysicsUnits::ToBox2D(s.radius);
            e.body->CreateFixture(&circle, 0.0f);
        } else {
            if (!IsSafePolygon(s.vertices)) continue;
            b2Vec2 v[b2_maxPolygonVertices];
            for (std::size_t i = 0; i < s.vertices.size(); ++i) v[i] = PhysicsUnits::ToBox2D(s.vertices[i]);
            b2PolygonShape polygon;
            // Set builds the convex hull of the points, so a concave piece would be filled out
            // without notice; colliders must hand over convex pieces.
            polygon.Set(v, static_cast<int32>(s.vertices.size()));
            if (!polygon.Validate()) continue;
            e.body->CreateFixture(&polygon, 0.0f);
        }
    }
}

void PhysicsWorld::AddCandidate(Entry& entry, const RaycastHit2D& hit) {
    // One hit per collider (a split polygon has several pieces): the nearest one.
    if (entry.queryMark == queryCounter_) {
        Candidate& kept = candidates_[entry.hitIndex];
        if (hit.distance < kept.hit.distance) kept.hit = hit;
        return;
    }
    entry.queryMark = queryCounter_;
    entry.hitIndex = candidates_.size();
    candidates_.push_back({hit, entry.joinOrder});
}

void PhysicsWorld::CollectContaining(Vec2 point, std::uint32_t layerMask, Vec2 normal) {
    const b2Vec2 p = PhysicsUnits::ToBox2D(point);
    PointCallback callback(*this, p, layerMask, normal);
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    world_->QueryAABB(&callback, box);
}

// Gives the distance to the farthest corner of the bounds, so even an infinite request becomes a
// finite ray. From (0, 0) with bounds (0, 0) to (4, 3) this is 5 + 1 = 6. Without bounds it is 0
// and the caller skips the ray.
float PhysicsWorld::ReachWithinBounds(Vec2 origin) const {
    if (!hasBounds_) return 0.0f;
    const float dx = std::max(std::fabs(origin.x - boundsMin_.x), std::fabs(origin.x - boundsMax_.x));
    const float dy = std::max(std::fabs(origin.y - boundsMin_.y), std::fabs(origin.y - boundsMax_.y));
    return std::sqrt(dx * dx + dy * dy) + 1.0f; // a margin so the far corner itself is reached
}

void PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                              std::vector<RaycastHit2D>& out) {
    // Cleared before the checks, so input that is not finite gives an empty result and not the
    // previous one.
    out.clear();
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(direction.x) ||
        !std::isfinite(direction.y)) {
        return;
    }
    SyncChanged();
    // Must change along with clearing candidates_: a mark from the previous query would otherwise
    // lead to a hitIndex into the emptied list.
    ++queryCounter_;
    candidates_.clear();
    const auto mask = static_cast<std::uint32_t>(layerMask);
    const Vec2 dir = direction.Normalized();
    if (dir == Vec2::Zero()) {
        CollectContaining(origin, mask, Vec2::Zero());
    } else {
        // Box2D's ray cast does not report a shape that contains the ray's start, so those are
        // collected first, with a normal that points back along the ray.
        CollectContaining(origin, mask, -dir);
        const float wanted = distance > 0.0f ? distance : 0.0f; // NaN and negatives: no length
        const float length = std::min(wanted, ReachWithinBounds(origin));
        if (length > 0.0f) {
            RayCallback callback(*this, mask, length, distance);
            world_->RayCast(&callback, PhysicsUnits::ToBox2D(origin), PhysicsUnits::ToBox2D(origin + dir * length));
        }
    }
    // Box2D reports fixtures in no useful order. Equal distances fall back to the order of
    // registration, which keeps results repeatable.
    std::stable_sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
        return a.joinOrder < b.joinOrder;
    });
    out.reserve(candidates_.size());
    for (Candidate& c : candidates_) out.push_back(std::move(c.hit));
    candidates_.clear();
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    RaycastAll(origin, direction, distance, layerMask, hits);
    return hits;
}

// Costs as much as RaycastAll, because the nearest hit is known only after the sort.
RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    RaycastAll(origin, direction, distance, layerMask, hits);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

bool PhysicsWorld::OverlapPoint(Collider2D& collider, Vec2 worldPoint) {
    if (collider.world_ != this || collider.slot_ < 0) return false;
    Entry& e = entries_[static_cast<std::size_t>(collider.slot_)];
    // Updates this collider alone and leaves the global stamp as it was, so the next ray query
    // still looks for changes in the others. The fixtures are then tested directly, without a
    // layer mask.
    if (e.shapeChanged || e.stamp != e.transform->ChangeStamp()) Resync(e);
    const b2Vec2 p = PhysicsUnits::ToBox2D(worldPoint);
    for (const b2Fixture* f = e.body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->TestPoint(p)) return true;
    }
    return false;
}

} // namespace Platform
