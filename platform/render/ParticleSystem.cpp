/*
 * Simulates a cloud of short-lived quads and hands them to the draw list. Each Update runs
 * Simulate with the frame's delta time, which ages and moves the live particles, drops the expired
 * ones and then lets AdvanceEmission add new ones through Emit and EmitOne. SubmitDraws later
 * reads the same particle list and evaluates the colour and size keys at each particle's age. Play
 * and Stop only switch the emission state, so particles already alive keep moving after a plain
 * Stop.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void MinMax::Describe(Fields<MinMax>& f) { f.Field("min", &MinMax::min).Field("max", &MinMax::max); }
void ParticleBurst::Describe(Fields<ParticleBurst>& f) {
    f.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}
void ColorKey::Describe(Fields<ColorKey>& f) { f.Field("time", &ColorKey::time).Field("color", &ColorKey::color); }
void FloatKey::Describe(Fields<FloatKey>& f) { f.Field("time", &FloatKey::time).Field("value", &FloatKey::value); }

namespace {
// A soft round dot: what a particle looks like without a sprite of its own.
std::shared_ptr<const Image> DefaultParticleImage() {
    // Built on the first call and shared by every system without a sprite image, so all of them
    // pass the same image pointer to the draw list.
    static const std::shared_ptr<const Image> image = [] {
        constexpr int kSize = 32;
        auto img = std::make_shared<Image>(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
                float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // Full alpha up to two thirds of the radius, then a linear fade to 0 at the rim: a
                // distance of 0.8 gives 0.6. The corners, beyond distance 1, clamp to 0.
                float a = MathF::Clamp01((1.0f - d) * 3.0f);
                img->SetPixel(x, y, {1.0f, 1.0f, 1.0f, a});
            }
        }
        return img;
    }();
    return image;
}

// Expects keys in ascending time and holds the end values outside their range. With values 1 at
// time 0 and 0 at time 1, t = 0.25 gives 0.75. Two keys at the same time make a hard step: t
// exactly there takes the first, anything later starts from the second.
template <class Key, class V, class Get>
V Sample(const std::vector<Key>& keys, float t, V fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float u = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            V a = get(keys[i - 1]);
            V b = get(keys[i]);
            if constexpr (std::is_same_v<V, Rgba>) {
                return Rgba::Lerp(a, b, u);
            } else {
                return MathF::Lerp(a, b, u);
            }
        }
    }
    return get(keys.back());
}
} // namespace

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
    f.Base<Renderer>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("sprite", &ParticleSystem::sprite);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Ignored only while emission is running. A one-shot system whose cycle has ended but whose
    // particles still live has emitting_ off, so it restarts here from time 0.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    cycleStarted_ = false;
    rateCarry_ = 0.0f;
}

void ParticleSystem::Stop(StopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap the new particle is dropped, not queued, and no random number is drawn for it.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // The generator is shared, so adding, removing or reordering draws below changes what a seeded
    // run produces.
    Random& random = GetEngine().GetRandom();
    Particle p;
    float angle = random.Range(0.0f, 2.0f * MathF::kPi);
    Vec2 dir{std::cos(angle), std::sin(angle)};
    // sqrt spreads the start points evenly over the disc instead of crowding the centre.
    float r = shapeRadius > 0.0f ? shapeRadius * std::sqrt(random.Value()) : 0.0f;
    p.position = dir * r;
    p.velocity = dir * random.Range(startSpeed.min, startSpeed.max);
    // The floor keeps the lifetime above zero, because SubmitDraws divides the age by it.
    p.lifetime = std::max(1e-4f, random.Range(startLifetime.min, startLifetime.max));
    p.size = random.Range(startSize.min, startSize.max);
    p.color = startColor;
    // World particles take the object's position once, at birth, and stay behind when it moves.
    // Local ones follow it, since SubmitDraws transforms them every time.
    if (simulationSpace == SimulationSpace::World) {
        Vec3 origin = GetTransform().Position();
        p.position += Vec2{origin.x, origin.y};
    }
    particles_.push_back(p);
}

void ParticleSystem::AdvanceEmission(float seconds) {
    float remaining = seconds;
    // A zero or negative duration becomes a tiny cycle; with a zero-length one, remaining would
    // never shrink and a looping system would never leave the loop.
    const float cycle = duration > 0.0f ? duration : 1e-3f;
    // Runs cycle by cycle so that a long step still fires every burst of every cycle it spans.
    while (emitting_) {
        float from = cycleTime_;
        float to = std::min(cycle, from + remaining);
        for (const auto& b : bursts) {
            // The start of the interval counts only in the first step of a cycle. Later steps
            // exclude it, so a burst exactly on the boundary between two steps fires once.
            bool due = cycleStarted_ ? (b.time > from && b.time <= to) : (b.time >= from && b.time <= to);
            if (due) Emit(b.count);
        }
        cycleStarted_ = true;
        // The fraction of a particle is carried over to the next step. At 10 per second, a step of
        // 0.25 s gives 2.5: two are emitted and 0.5 stays, so the next such step emits three.
        rateCarry_ += rateOverTime * (to - from);
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
        remaining -= to - from;
        cycleTime_ = to;
        if (cycleTime_ < cycle) break;
        if (!looping) {
            emitting_ = false;
            break;
        }
        // Wraps and spends what is left of the step in the next cycle: with a duration of 1, a
        // step of 0.3 from 0.9 covers 0.9 to 1.0, then 0 to 0.2.
        cycleTime_ = 0.0f;
        cycleStarted_ = false;
        if (remaining <= 0.0f) break;
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    // Existing particles move before emission, so those born in this step start at age 0 and are
    // first moved in the next one. Velocity changes before position, so gravity already counts in
    // the same step.
    for (auto& p : particles_) {
        p.age += seconds;
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    AdvanceEmission(seconds);
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() { Simulate(GetEngine().GetTime().DeltaSeconds()); }

Rgba ParticleSystem::ColorAt(float t) const {
    return Sample(colorOverLifetime, t, Rgba::White(), [](const ColorKey& k) { return k.color; });
}

float ParticleSystem::SizeAt(float t) const {
    return Sample(sizeOverLifetime, t, 1.0f, [](const FloatKey& k) { return k.value; });
}

std::shared_ptr<const Image> ParticleSystem::ParticleImage() const {
    return sprite && sprite->GetImage() ? sprite->GetImage() : DefaultParticleImage();
}

void ParticleSystem::SubmitDraws(DrawList& list) {
    if (particles_.empty() || !worldDrawing_) return;
    std::shared_ptr<const Image> image = ParticleImage();
    const Rgba tint = EffectiveColor();
    const int group = SortingLayerRank();
    const int order = SortingOrder();
    const Transform& t = GetTransform();
    // The quad is centred on the particle: size 2 with a size factor of 0.5 gives a half extent of
    // 0.5. In local space only the centre goes through the transform, so the object's rotation and
    // scale move the particles but do not turn or resize the quads.
    for (const auto& p : particles_) {
        float life = p.age / p.lifetime;
        float half = p.size * SizeAt(life) * 0.5f;
        Vec2 c = p.position;
        if (simulationSpace == SimulationSpace::Local) {
            Vec3 w = t.TransformPoint({c.x, c.y, 0.0f});
            c = {w.x, w.y};
        }
        Affine2 at{c, {1.0f, 0.0f}, {0.0f, 1.0f}};
        list.AddQuad(DrawSpace::World, group, order, image, at, {-half, -half, 2.0f * half, 2.0f * half},
                     p.color * ColorAt(life) * tint);
    }
}

} // namespace Platform
