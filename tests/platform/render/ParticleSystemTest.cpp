/*
 * Follows a ParticleSystem through emission by burst and by rate, its particle limit, stopping and
 * clearing, repeatability under a seed, and pausing. MakeBurst builds the one-shot effect shared
 * by three of the tests, and engine steps then advance it; the rate test calls Simulate directly
 * instead. Lifetimes are ranges with equal ends, so the expected counts depend on elapsed time and
 * not on chance.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Starts one cycle of 0.5 s with a single burst at time 0 and no steady emission. The returned
// reference is good only as long as the engine.
ParticleSystem& MakeBurst(Engine& engine, int count, float lifetime) {
    auto& ps = engine.CreateGameObject("Effect").AddComponent<ParticleSystem>();
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, count}};
    ps.startLifetime = {lifetime, lifetime};
    // A real range, unlike the lifetime, so that different seeds show in the positions.
    ps.startSpeed = {1.0f, 3.0f};
    ps.shapeRadius = 0.5f;
    ps.Play();
    return ps;
}

TEST(ParticleSystemTest, BurstEmitsItsCountAndTheSystemDiesWithItsLastParticle) {
    Engine engine;
    ParticleSystem& ps = MakeBurst(engine, 12, 1.0f);
    engine.Step(kFrame);
    EXPECT_EQ(ps.ParticleCount(), 12);
    EXPECT_TRUE(ps.IsAlive());
    for (int i = 0; i < 40; ++i) engine.Step(kFrame); // past the 0.5 s cycle, within the lifetime
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_EQ(ps.ParticleCount(), 12) << "a burst fires once per cycle";
    EXPECT_TRUE(ps.IsAlive());
    // 41 + 25 = 66 frames are 1.1 s, past the lifetime of 1 s.
    for (int i = 0; i < 25; ++i) engine.Step(kFrame);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_FALSE(ps.IsPlaying());
}

TEST(ParticleSystemTest, RateAndMaximumAndStop) {
    Engine engine;
    auto& ps = engine.CreateGameObject("Rain").AddComponent<ParticleSystem>();
    ps.rateOverTime = 30.0f;
    ps.startLifetime = {10.0f, 10.0f};
    ps.maxParticles = 20;
    ps.Play();
    // 30 per second for 0.5 s gives 15. A further second would bring 45, and none expires within
    // 10 s, so only the limit can hold the count at 20.
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 15);
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.ParticleCount(), 20) << "capped at the maximum";
    ps.Stop();
    EXPECT_TRUE(ps.IsAlive()) << "stopping leaves the live particles";
    ps.Clear();
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    auto run = [](std::uint32_t seed) {
        Engine engine;
        // Seeded before the system is made and played, so its random draws start from a known
        // point.
        engine.GetRandom().Seed(seed);
        ParticleSystem& ps = MakeBurst(engine, 5, 2.0f);
        for (int i = 0; i < 10; ++i) engine.Step(kFrame);
        std::vector<float> out;
        for (const auto& p : ps.Particles()) out.insert(out.end(), {p.position.x, p.position.y});
        return out;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

TEST(ParticleSystemTest, StandsStillAtTimeScaleZero) {
    Engine engine;
    ParticleSystem& ps = MakeBurst(engine, 3, 1.0f);
    ps.gravity = {0.0f, -9.8f};
    engine.Step(kFrame);
    // A copy, to compare with the live particles later.
    auto before = ps.Particles();
    engine.GetTime().SetTimeScale(0.0f);
    // 2 s of frames, twice the lifetime.
    for (int i = 0; i < 120; ++i) engine.Step(kFrame);
    ASSERT_EQ(ps.ParticleCount(), 3) << "nothing ages while paused";
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ps.Particles()[i].position, before[i].position);
        EXPECT_EQ(ps.Particles()[i].age, before[i].age);
    }
}

} // namespace
} // namespace Platform
