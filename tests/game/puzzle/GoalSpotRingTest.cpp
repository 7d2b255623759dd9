// A goal spot's ring is drawn along the spot's own picture, also when the spot is mirrored, as a
// whole ellipse, a part of one or a rounded box, in one picture painted for it; and it leaves the
// picture while its spot holds all the pieces it can take.

#include "game/puzzle/GoalSpotRing.h"

#include "game/puzzle/GoalObjectView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Platform::Vec2;
using Platform::Vec3;
using Tovanel::ILVO::GoalSpotRing;

// Both members refer to objects that live in the test's engine, so a Spot is only good while its
// HeadlessWorld exists.
struct Spot {
    Platform::GameObject& object;
    GoalSpotRing& ring;
};

/// A spot with a 2 x 1 unit picture at (1, 2).
Spot MakeSpot(Platform::Engine& engine) {
    Platform::GameObject& o = engine.CreateGameObject("Spot");
    o.GetTransform().SetPosition({1.0f, 2.0f, 0.0f});
    auto& art = o.AddComponent<Platform::SpriteRenderer>();
    // 200 x 100 pixels make 2 x 1 units, so the half sizes are 1 and 0.5. Every expected radius in
    // these tests is a share of those two numbers.
    art.SetSprite(std::make_shared<Platform::Sprite>(std::make_shared<Platform::Image>(200, 100)));
    (void)art.SetSortingLayerName("Scenery");
    art.SetSortingOrder(5);
    // The ring gets no settings here. The layer, the order 6 and the radii that the first test
    // expects must come from the picture and from the ring's own defaults.
    return {o, o.AddComponent<GoalSpotRing>()};
}

TEST(GoalSpotRing, FollowsItsPictureAsAnEllipseAnArcOrABox) {
    IlvoTest::HeadlessWorld world;
    Spot spot = MakeSpot(world.Engine());
    EXPECT_EQ(spot.ring.SortingLayerName(), "Scenery");
    EXPECT_EQ(spot.ring.SortingOrder(), 6) << "just above the spot's picture";

    // Where a point lies on the ellipse of radii 0.85 x 0.425 about (1, 2): 1 on it.
    auto onEllipse = [](Vec2 p) {
        // Dividing each axis by its radius turns the ellipse into a unit circle: (1.85, 2) gives
        // 1, the centre gives 0. The radii are the half sizes 1 and 0.5 times 0.85.
        const float x = (p.x - 1.0f) / 0.85f;
        const float y = (p.y - 2.0f) / 0.425f;
        return std::sqrt(x * x + y * y);
    };
    // A negative x scale flips the picture about the spot's position. The ellipse is symmetric
    // there, so the same expectations hold for both signs.
    for (const float mirror : {1.0f, -1.0f}) {
        SCOPED_TRACE(mirror);
        spot.object.GetTransform().SetLocalScale({mirror, 1.0f, 1.0f});
        const std::vector<Vec2> ring = spot.ring.Outline();
        ASSERT_GT(ring.size(), 16u);
        EXPECT_LT((ring.front() - ring.back()).Length(), 1e-4f) << "a whole ellipse is closed";
        for (const Vec2 p : ring) EXPECT_NEAR(onEllipse(p), 1.0f, 1e-3f);
        // Drawn as one picture whose quad holds the whole ring and its edges.
        Platform::DrawList list;
        spot.ring.SubmitDraws(list);
        ASSERT_EQ(list.Items().size(), 1u);
        const Platform::DrawItem& item = list.Items().front();
        ASSERT_NE(item.texture, nullptr);
        // The bounds start inside out so that the first corner replaces them, and the order of the
        // corners, which mirroring may change, does not matter.
        float lo[2] = {1e9f, 1e9f};
        float hi[2] = {-1e9f, -1e9f};
        for (const Vec2 c : item.corners) {
            lo[0] = std::min(lo[0], c.x);
            lo[1] = std::min(lo[1], c.y);
            hi[0] = std::max(hi[0], c.x);
            hi[1] = std::max(hi[1], c.y);
        }
        // The quad has to reach past the outline to hold the line's thickness. With 0.07 expected
        // and 0.03 allowed, its left edge may lie between 0.05 and 0.11, while the outline itself
        // ends at 0.15.
        EXPECT_NEAR(lo[0], 1.0f - 0.85f - 0.07f, 0.03f);
        EXPECT_NEAR(hi[0], 1.0f + 0.85f + 0.07f, 0.03f);
        EXPECT_NEAR(lo[1], 2.0f - 0.425f - 0.07f, 0.03f);
        EXPECT_NEAR(hi[1], 2.0f + 0.425f + 0.07f, 0.03f);
    }
    spot.object.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});

    // Angles are degrees, counterclockwise from the right: 180 is the left end at x = 1 - 0.85 =
    // 0.15, 270 the lowest point, and 360 the right end at x = 1.85.
    spot.ring.arcFrom = 180.0f;
    spot.ring.arcTo = 360.0f;
    const std::vector<Vec2> lower = spot.ring.Outline();
    ASSERT_GT(lower.size(), 2u);
    EXPECT_NEAR(lower.front().x, 0.15f, 1e-3f);
    EXPECT_NEAR(lower.back().x, 1.85f, 1e-3f);
    for (const Vec2 p : lower) EXPECT_LE(p.y, 2.0f + 1e-4f) << "only the lower half";

    spot.ring.arcFrom = 0.0f;
    spot.ring.arcTo = 360.0f;
    spot.ring.boxShaped = true;
    // The inset is a share of the half size, not a margin in units: 0.5 of 1 gives 0.5 to the
    // right, and 0.5 of 0.5 gives 0.25 upwards.
    spot.ring.inset = 0.5f;
    const std::vector<Vec2> box = spot.ring.Outline();
    ASSERT_GT(box.size(), 8u);
    EXPECT_LT((box.front() - box.back()).Length(), 1e-4f);
    float right = 0.0f;
    float top = 0.0f;
    for (const Vec2 p : box) {
        right = std::max(right, p.x - 1.0f);
        top = std::max(top, p.y - 2.0f);
    }
    EXPECT_NEAR(right, 0.5f, 1e-3f) << "half the picture's half width";
    EXPECT_NEAR(top, 0.25f, 1e-3f);
}

TEST(GoalSpotRing, LeavesThePictureWhileItsSpotIsFull) {
    IlvoTest::HeadlessWorld world;
    Spot spot = MakeSpot(world.Engine());
    // Each call fills a new list, so the count tells what is drawn at that moment and nothing adds
    // up between calls.
    auto drawn = [&] {
        Platform::DrawList list;
        spot.ring.SubmitDraws(list);
        return list.Items().size();
    };
    EXPECT_GT(drawn(), 0u) << "a spot without goal pieces is ringed";
    // The view arrives after the ring was created and has already drawn once, so the ring must not
    // settle for good on having found no view.
    auto& goal = spot.object.AddComponent<Tovanel::ILVO::GoalObjectView>();
    EXPECT_GT(drawn(), 0u);
    Platform::GameObject& piece = world.Engine().CreateGameObject("Piece");
    goal.RegisterGoalChild(&piece.GetTransform());
    EXPECT_EQ(drawn(), 0u) << "a full spot is not";
    goal.RemoveGoalChild(&piece.GetTransform());
    EXPECT_GT(drawn(), 0u) << "and it comes back when the piece leaves";
    // The flag is changed while the spot is empty, and then the same piece registers again. Only
    // the flag differs from the case above where the ring vanished.
    goal.allowMultipleGoalChildren = true;
    goal.RegisterGoalChild(&piece.GetTransform());
    EXPECT_GT(drawn(), 0u) << "a spot that takes several stays ringed";
}

} // namespace
