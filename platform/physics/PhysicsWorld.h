#pragma once

#include "platform/engine/Vec2.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/RaycastHit2D.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace Platform {

class Collider2D;
class Engine;
class Transform;

/// The engine's 2D collision world (an engine service): every enabled collider on an active
/// object has a static body in it. The game only queries; nothing is simulated.
///
/// Before each query, colliders whose transform's change stamp moved since the last query
/// (or whose shape changed) are re-synchronised; a collider's layer is read at query time.
class PhysicsWorld {
public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = -1;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Every collider on a layer in layerMask that the ray from origin along direction (over
    /// at most distance) hits, nearest first; one hit per collider. A collider containing the
    /// origin is hit there at distance 0. Direction (0, 0) is a point query: every collider
    /// containing origin, with distance, fraction and normal 0. Equal distances keep the order
    /// in which the colliders joined the world.
    [[nodiscard]] std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                                                       int layerMask = kAllLayers);
    /// The same into a caller's buffer (cleared first), for queries made every frame.
    void RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask, std::vector<RaycastHit2D>& out);
    /// The nearest hit, or an empty record.
    [[nodiscard]] RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                                       int layerMask = kAllLayers);

    /// Colliders currently in the world.
    [[nodiscard]] std::size_t ColliderCount() const { return entries_.size(); }
    /// How many collider re-synchronisations have been made so far.
    [[nodiscard]] std::uint64_t ResyncCount() const { return resyncCount_; }

private:
    friend class Collider2D;

    struct Entry {
        Collider2D* collider = nullptr;
        const Transform* transform = nullptr;
        b2Body* body = nullptr;
        std::uint64_t stamp = 0;
        Vec2 scale;
        bool shapeChanged = true;
        std::uint64_t joinOrder = 0;
        std::uint64_t queryMark = 0; // query in which this entry was last hit
        std::size_t hitIndex = 0; // its hit in that query
    };
    class PointCallback;
    class RayCallback;

    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void MarkShapeChanged(Collider2D& collider);
    bool OverlapPoint(Collider2D& collider, Vec2 worldPoint);

    void SyncChanged();
    void FlushMovedProxies();
    void Resync(Entry& entry);
    void RebuildFixtures(Entry& entry);
    struct Candidate {
        RaycastHit2D hit;
        std::uint64_t joinOrder = 0;
    };
    void CollectContaining(Vec2 point, std::uint32_t layerMask, Vec2 normal);
    void AddCandidate(Entry& entry, const RaycastHit2D& hit);
    [[nodiscard]] float ReachWithinBounds(Vec2 origin) const;

    std::unique_ptr<b2World> world_;
    std::vector<Entry> entries_;
    std::vector<ColliderShape> shapeScratch_;
    std::vector<Candidate> candidates_;
    std::uint64_t nextJoinOrder_ = 0;
    std::uint64_t queryCounter_ = 0;
    std::uint64_t resyncCount_ = 0;
    // Skips the per-collider stamp check when no transform and no collider changed since the
    // last query, so an idle query costs only the tree search.
    std::uint64_t syncedStamp_ = 0;
    bool collidersChanged_ = true;
    // Grows to cover every piece ever synchronised; clips unlimited rays to a finite length.
    Vec2 boundsMin_;
    Vec2 boundsMax_;
    bool hasBounds_ = false;
};

} // namespace Platform
