/*
 * Asks a PhysicsWorld which colliders a ray or a point meets and compares the answers with
 * positions worked out by hand. Colliders are added to objects of an Engine, and the world picks
 * up their transform, size, layer and active state by the time of the next query, so no frame has
 * to be stepped. A zero direction turns a ray query into a point query. The last test builds its
 * colliders from scene data instead of code.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {

constexpr float kTol = 1e-3f;

class PhysicsWorldTest : public ::testing::Test {
protected:
    template <class C, class... Args>
    C& Add(const std::string& name, Vec2 position, int layer, Args&&... args) {
        GameObject& o = engine.CreateGameObject(name);
        o.GetTransform().SetPosition(position);
        o.SetLayer(layer);
        return o.AddComponent<C>(std::forward<Args>(args)...);
    }
    // Needs hits whose objects are still alive: GetGameObject() is null once the collider has
    // gone.
    std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.GetGameObject()->Name());
        return out;
    }
    PhysicsWorld& World() { return engine.Service<PhysicsWorld>(); }

    Engine engine;
};

// A row of shapes along +x on different layers: the box's near face is at x = 1.5, the
// circle's at x = 4.5, the triangle's at x = 8 (its vertical edge).
TEST_F(PhysicsWorldTest, RayHitsEveryColliderOnTheMaskNearestFirst) {
    // Added farthest first, so the expected nearest-first order cannot come from the order of
    // joining.
    Add<PolygonCollider2D>("tri", {8, 0}, 9, std::vector<Vec2>{{0, -1}, {1, 0}, {0, 1}});
    Add<CircleCollider2D>("circle", {5, 0}, 8, 0.5f);
    Add<BoxCollider2D>("box", {2, 0}, 0, Vec2{1, 1});

    struct Case {
        Vec2 direction;
        float distance;
        int mask;
        std::vector<std::string> names;
        std::vector<float> distances;
    };
    // The direction (3, 0) gives the same distances as (1, 0), so its length does not matter. With
    // a limit of 5 the triangle at 8 drops out, and with 1 even the box at 1.5 does.
    const std::vector<Case> cases = {
        {{1, 0}, PhysicsWorld::kUnlimited, Physics2D::kAllLayers, {"box", "circle", "tri"}, {1.5f, 4.5f, 8.0f}},
        {{3, 0}, 100.0f, Physics2D::kAllLayers, {"box", "circle", "tri"}, {1.5f, 4.5f, 8.0f}},
        {{1, 0}, 5.0f, Physics2D::kAllLayers, {"box", "circle"}, {1.5f, 4.5f}},
        {{1, 0}, PhysicsWorld::kUnlimited, ~Physics2D::LayerBit(9), {"box", "circle"}, {1.5f, 4.5f}},
        {{1, 0},
         PhysicsWorld::kUnlimited,
         Physics2D::LayerBit(8) | Physics2D::LayerBit(9),
         {"circle", "tri"},
         {4.5f, 8.0f}},
        {{1, 0}, PhysicsWorld::kUnlimited, Physics2D::LayerBit(3), {}, {}},
        {{-1, 0}, PhysicsWorld::kUnlimited, Physics2D::kAllLayers, {}, {}},
        {{1, 0}, 1.0f, Physics2D::kAllLayers, {}, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        auto hits = World().RaycastAll({0, 0}, c.direction, c.distance, c.mask);
        // Must stop on a mismatch, since the loop below indexes the expected distances by hit.
        ASSERT_EQ(Names(hits), c.names);
        for (std::size_t k = 0; k < hits.size(); ++k) {
            EXPECT_NEAR(hits[k].distance, c.distances[k], kTol);
            EXPECT_NEAR(hits[k].point.x, c.distances[k], kTol);
            EXPECT_NEAR(hits[k].normal.x, -1.0f, kTol);
            // A fraction of an unlimited ray has no meaning and is reported as 0; with a limit of
            // 100 the box gives 1.5 / 100 = 0.015.
            const float expectedFraction = std::isinf(c.distance) ? 0.0f : c.distances[k] / c.distance;
            EXPECT_NEAR(hits[k].fraction, expectedFraction, kTol);
        }
    }
}

TEST_F(PhysicsWorldTest, PointQueryReturnsEveryContainingColliderInJoinOrder) {
    // All three overlap at (0.5, 0.5): big reaches 5 units each way, ring spans x from -1 to 3,
    // and square reaches 1 unit each way. Hence (2.5, 0) leaves out only square.
    Add<BoxCollider2D>("big", {0, 0}, 0, Vec2{10, 10});
    Add<CircleCollider2D>("ring", {1, 0}, 8, 2.0f);
    Add<PolygonCollider2D>("square", {0, 0}, 9, std::vector<Vec2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});

    struct Case {
        Vec2 point;
        int mask;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {{0.5f, 0.5f}, Physics2D::kAllLayers, {"big", "ring", "square"}},
        {{2.5f, 0}, Physics2D::kAllLayers, {"big", "ring"}},
        {{-4, -4}, Physics2D::kAllLayers, {"big"}},
        {{0.5f, 0.5f}, ~Physics2D::LayerBit(9), {"big", "ring"}},
        {{0.5f, 0.5f}, Physics2D::LayerBit(9), {"square"}},
        {{6, 0}, Physics2D::kAllLayers, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        auto hits = Physics2D::RaycastAll(c.point, {0, 0}, Physics2D::kUnlimited, c.mask);
        ASSERT_EQ(Names(hits), c.names);
        // A point query has no surface or travel, so the point itself comes back with zero normal,
        // distance and fraction.
        for (const auto& h : hits) {
            EXPECT_EQ(h.point, c.point);
            EXPECT_EQ(h.normal, Vec2::Zero());
            EXPECT_EQ(h.distance, 0.0f);
            EXPECT_EQ(h.fraction, 0.0f);
        }
    }
}

TEST_F(PhysicsWorldTest, ShapesFollowRotationScaleAndOffset) {
    // A 4 x 0.4 bar turned by 90 degrees stands upright.
    BoxCollider2D& bar = Add<BoxCollider2D>("bar", {0, 0}, 0, Vec2{4, 0.4f});
    bar.GetTransform().SetEulerAngles({0, 0, 90});
    // A unit box under a parent scaled (1, 3), with an offset that scales too.
    GameObject& parent = engine.CreateGameObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({1, 3, 1});
    GameObject& child = engine.CreateGameObject("tall", &parent.GetTransform());
    // Scale 3 takes the offset 1 to 3 and the height 1 to 3, so y runs from 3 - 1.5 to 3 + 1.5.
    child.AddComponent<BoxCollider2D>(Vec2{1, 1}, Vec2{0, 1});
    // A concave L, mirrored by a negative x scale.
    PolygonCollider2D& ell =
        Add<PolygonCollider2D>("ell", {20, 0}, 0, std::vector<Vec2>{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    // Mirroring turns x from 0..3 into 17..20 in the world and reverses the winding of the
    // outline, which must still be accepted.
    ell.GetTransform().SetLocalScale({-1, 1, 1});

    struct Case {
        Vec2 point;
        bool hit;
    };
    // The upright bar spans x from -0.2 to 0.2 and y from -2 to 2. In the mirrored L the upright
    // arm covers x from 19 to 20, so (18.5, 2.5) falls in its notch.
    const std::vector<Case> cases = {
        {{0, 1.9f}, true},      {{1.9f, 0}, false},     {{0.3f, 0}, false}, // bar
        {{10, 4.4f}, true},     {{10, 1.6f}, true},     {{10, 1.4f}, false},
        {{10.6f, 3}, false}, // tall: y in 1.5..4.5
        {{19.5f, 0.5f}, true},  {{19.5f, 2.5f}, true},  {{17.5f, 0.5f}, true}, // ell arms (mirrored)
        {{18.5f, 2.5f}, false}, {{20.5f, 0.5f}, false}, // the notch, unmirrored side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(!World().RaycastAll(c.point, {0, 0}).empty(), c.hit);
    }
}

TEST_F(PhysicsWorldTest, MovedTransformIsResyncedOnlyWhenItChanged) {
    BoxCollider2D& moving = Add<BoxCollider2D>("moving", {0, 0}, 0, Vec2{1, 1});
    // These stand far away at x = 50 to 62 and never move, so they show up only in the resync
    // count.
    for (int i = 0; i < 5; ++i) Add<CircleCollider2D>("still" + std::to_string(i), {50.0f + 3.0f * i, 0}, 0, 1.0f);

    EXPECT_TRUE(World().Raycast({0, 0}, {0, 0}));
    const auto afterFirst = World().ResyncCount();
    // The first query syncs each new collider once: 1 box + 5 circles.
    EXPECT_EQ(afterFirst, 6u);
    EXPECT_TRUE(World().Raycast({0, 0}, {0, 0}));
    EXPECT_EQ(World().ResyncCount(), afterFirst); // nothing moved: nothing to do

    moving.GetTransform().SetPosition({5, 5, 0});
    // The query itself brings the box up to date, and only the box: the count grows by one.
    EXPECT_FALSE(World().Raycast({0, 0}, {0, 0}));
    EXPECT_EQ(World().Raycast({5, 5}, {0, 0}).GetGameObject(), &moving.GetGameObject());
    EXPECT_EQ(World().ResyncCount(), afterFirst + 1);

    moving.SetSize({4, 4}); // a shape change is picked up too
    // Half of 4 around x = 5 reaches 7, so 6.8 is inside; the old box ended at 5.5.
    EXPECT_TRUE(World().Raycast({6.8f, 5}, {0, 0}));
    moving.GetGameObject().SetLayer(9); // the layer is read at query time
    EXPECT_FALSE(World().Raycast({5, 5}, {0, 0}, Physics2D::kUnlimited, ~Physics2D::LayerBit(9)));
}

TEST_F(PhysicsWorldTest, InactiveDisabledAndDestroyedCollidersAreNotHit) {
    BoxCollider2D& box = Add<BoxCollider2D>("box", {0, 0}, 0, Vec2{1, 1});
    auto hit = World().Raycast({0, 0}, {0, 0});
    ASSERT_TRUE(hit);

    // Object activity and the collider's own switch are tested apart; either one alone takes the
    // box out of queries.
    box.GetGameObject().SetActive(false);
    EXPECT_FALSE(World().Raycast({0, 0}, {0, 0}));
    box.GetGameObject().SetActive(true);
    EXPECT_TRUE(World().Raycast({0, 0}, {0, 0}));
    box.SetEnabled(false);
    EXPECT_FALSE(World().Raycast({0, 0}, {0, 0}));
    box.SetEnabled(true);
    EXPECT_TRUE(World().Raycast({0, 0}, {0, 0}));

    engine.DestroyImmediate(box.GetGameObject());
    EXPECT_FALSE(World().Raycast({0, 0}, {0, 0}));
    EXPECT_EQ(World().ColliderCount(), 0u);
    EXPECT_FALSE(hit); // the old record's collider handle emptied with its target
    EXPECT_EQ(hit.GetGameObject(), nullptr);
}

TEST_F(PhysicsWorldTest, NothingHitGivesAnEmptyRecord) {
    auto none = World().Raycast({0, 0}, {1, 0});
    EXPECT_FALSE(none);
    EXPECT_TRUE(none.collider.IsEmpty());
    EXPECT_EQ(none.GetTransform(), nullptr);

    Add<CircleCollider2D>("c", {3, 0}, 0, 1.0f);
    EXPECT_FALSE(World().Raycast({0, 0}, {0, 1}));
    // An origin that is not a number hits nothing, although the circle does lie in that direction.
    EXPECT_FALSE(World().Raycast({std::nanf(""), 0}, {1, 0}));
    EXPECT_TRUE(World().RaycastAll({0, 0}, {0, 0}).empty());
}

TEST_F(PhysicsWorldTest, RayStartingInsideHitsAtItsOrigin) {
    Add<BoxCollider2D>("inside", {0, 0}, 0, Vec2{2, 2});
    Add<BoxCollider2D>("ahead", {5, 0}, 0, Vec2{2, 2});
    auto hits = World().RaycastAll({0.5f, 0}, {1, 0});
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"inside", "ahead"}));
    // Inside a shape there is no entry face, so the hit is placed at the start with the normal
    // against the ray.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vec2(0.5f, 0));
    EXPECT_EQ(hits[0].normal, Vec2(-1, 0));
    // The near face of ahead is at 5 - 1 = 4, and 4 - 0.5 = 3.5.
    EXPECT_NEAR(hits[1].distance, 3.5f, kTol);
}

TEST_F(PhysicsWorldTest, SelfCrossingOutlineWarnsAndDegenerateShapesAreNeverHit) {
    // Created before the shapes are added so that none of their warnings can be missed.
    IlvoTest::LogCapture log;
    Add<PolygonCollider2D>("bowtie", {0, 0}, 0, std::vector<Vec2>{{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    Add<PolygonCollider2D>("line", {10, 0}, 0, std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}});
    Add<BoxCollider2D>("flat", {20, 0}, 0, Vec2{0, 1});
    Add<CircleCollider2D>("dot", {30, 0}, 0, 0.0f);
    // Each point lies exactly on its shape, which shows that a shape without area is not hit even
    // there.
    EXPECT_TRUE(World().RaycastAll({11, 1}, {0, 0}).empty());
    EXPECT_TRUE(World().RaycastAll({20, 0}, {0, 0}).empty());
    EXPECT_TRUE(World().RaycastAll({30, 0}, {0, 0}).empty());
    EXPECT_TRUE(log.Contains("PolygonCollider2D on 'bowtie'", LogType::Warning));
    EXPECT_TRUE(log.Contains("PolygonCollider2D on 'line'", LogType::Warning));
}

TEST(PhysicsContent, CollidersAreBuiltFromSceneFiles) {
    IlvoTest::HeadlessWorld world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "physics");
    ASSERT_TRUE(world.LoadSceneNow("Colliders"));
    auto& physics = world.Engine().Service<PhysicsWorld>();
    struct Case {
        Vec2 point;
        const char* name; // nullptr: nothing
    };
    const Case cases[] = {
        {{0, 2.9f}, "box"},       {{0, -1.1f}, nullptr},    {{0.6f, 0}, nullptr}, // 4 x 1 upright, y in -1..3
        {{10.9f, 0}, "spot"},     {{11.1f, 0}, nullptr}, // radius 0.5 scaled by 2
        {{20.5f, 0.5f}, "wedge"}, {{21.5f, 1.5f}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        auto hit = physics.Raycast(c.point, {0, 0});
        if (c.name) {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit.GetGameObject()->Name(), c.name);
        } else {
            EXPECT_FALSE(hit);
        }
    }
    // Only layer 8 is let through, so this hit also shows that the scene's layer reached the
    // collider.
    EXPECT_TRUE(physics.Raycast({10, 0}, {0, 0}, Physics2D::kUnlimited, Physics2D::LayerBit(8)));
}

} // namespace
