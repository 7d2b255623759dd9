/*
 * Checks how a transform's world pose follows from its local values and its parents', what a
 * change of parent keeps, and how siblings are ordered. Each test builds a small hierarchy in its
 * own Engine, which has to stay alive while the Transform references are used.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(Transform, WorldPoseComposesThroughParents) {
    Engine engine;
    Transform& parent = engine.CreateGameObject("p").GetTransform();
    Transform& child = engine.CreateGameObject("c", &parent).GetTransform();
    parent.SetPosition({1, 2, 0});
    parent.SetRotation(Quat::AboutZ(90));
    parent.SetLocalScale({2, 2, 1});
    child.SetLocalPosition({1, 0, 0});
    // Scale first, then rotation, then translation: (1, 0) doubles to (2, 0), turns to (0, 2) and
    // moves by (1, 2) to (1, 4).
    ExpectNear(child.Position(), {1, 4, 0});
    EXPECT_NEAR(child.EulerAngles().z, 90.0f, 1e-3f);
    ExpectNear(parent.InverseTransformPoint(child.Position()), {1, 0, 0});
    child.SetPosition({0, 0, 0});
    ExpectNear(child.Position(), {0, 0, 0});
}

TEST(Transform, ReparentingKeepsWorldPoseOrLocalValues) {
    Engine engine;
    Transform& a = engine.CreateGameObject("a").GetTransform();
    Transform& b = engine.CreateGameObject("b").GetTransform();
    Transform& t = engine.CreateGameObject("t").GetTransform();
    a.SetPosition({5, 0, 0});
    a.SetRotation(Quat::AboutZ(30));
    t.SetPosition({1, 1, 0});
    // true keeps the world pose, so the local values are recomputed; false below keeps them and
    // lets the world pose change.
    t.SetParent(&a, true);
    ExpectNear(t.Position(), {1, 1, 0});
    EXPECT_NEAR(t.EulerAngles().z, 0.0f, 1e-3f);
    Vec3 local = t.LocalPosition();
    t.SetParent(&b, false);
    ExpectNear(t.LocalPosition(), local);
    ExpectNear(t.Position(), local);
}

TEST(Transform, SiblingIndexOrdersChildren) {
    Engine engine;
    Transform& p = engine.CreateGameObject("p").GetTransform();
    Transform& x = engine.CreateGameObject("x", &p).GetTransform();
    Transform& y = engine.CreateGameObject("y", &p).GetTransform();
    EXPECT_EQ(y.SiblingIndex(), 1);
    y.SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0), &y);
    EXPECT_EQ(x.SiblingIndex(), 1);
    std::uint64_t before = x.ChangeStamp();
    // Moving the parent must advance the child's stamp, since its world pose changed too.
    p.SetLocalPosition({1, 0, 0});
    EXPECT_GT(x.ChangeStamp(), before);
}
