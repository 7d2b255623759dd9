/*
 * Checks the angle and easing helpers with small hand-computed numbers. Angles are in degrees, and
 * results that carry rounding are compared with a tolerance.
 */
#include "platform/engine/Quat.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(Quat, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        float in, out;
    };
    // Angles read back wrapped: -90 gives -90 + 360 = 270, and 450 gives 450 - 360 = 90.
    for (Case c : {Case{0, 0}, Case{90, 90}, Case{-90, 270}, Case{450, 90}, Case{359.5f, 359.5f}}) {
        EXPECT_NEAR(Quat::AboutZ(c.in).EulerAngles().z, c.out, 1e-3f) << c.in;
    }
}

TEST(Quat, AngleBetweenAndRotateTowards) {
    EXPECT_NEAR(Quat::Angle(Quat::AboutZ(10), Quat::AboutZ(100)), 90.0f, 1e-3f);
    // The shorter way across zero counts: 10 + 10 = 20, not 340.
    EXPECT_NEAR(Quat::Angle(Quat::AboutZ(350), Quat::AboutZ(10)), 20.0f, 1e-3f);
    Quat q = Quat::RotateTowards(Quat::AboutZ(0), Quat::AboutZ(90), 30.0f);
    EXPECT_NEAR(q.EulerAngles().z, 30.0f, 1e-3f);
    Quat reached = Quat::RotateTowards(Quat::AboutZ(0), Quat::AboutZ(20), 30.0f);
    EXPECT_NEAR(reached.EulerAngles().z, 20.0f, 1e-3f);
}

TEST(Quat, RotatesPointsAboutZ) {
    Vec3 p = Quat::AboutZ(90) * Vec3(1, 0, 0);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
}

TEST(MathF, SmoothDampConvergesWithoutOvershoot) {
    float v = 0.0f, x = 0.0f;
    float prev = x;
    for (int i = 0; i < 200; ++i) {
        // v carries the current speed from call to call, so it must persist across the loop.
        x = MathF::SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
        EXPECT_GE(x, prev - 1e-6f);
        EXPECT_LE(x, 10.0f + 1e-5f);
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-2f);
}

TEST(MathF, AnglesAndMoveTowards) {
    EXPECT_FLOAT_EQ(MathF::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(MathF::DeltaAngle(10, 350), -20.0f);
    EXPECT_FLOAT_EQ(MathF::WrapDegrees(-30), 330.0f);
    EXPECT_FLOAT_EQ(MathF::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(MathF::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Vec2::MoveTowards({0, 0}, {3, 4}, 10), Vec2(3, 4));
    // The distance is 5, so one unit covers a fifth of it: 3 / 5 = 0.6.
    EXPECT_NEAR(Vec2::MoveTowards({0, 0}, {3, 4}, 1).x, 0.6f, 1e-6f);
    // A factor of 2 is clamped to 1, giving the end point.
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), Vec3(2, 4, 6));
}
