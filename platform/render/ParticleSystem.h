#pragma once

#include "platform/engine/Rgba.h"
#include "platform/engine/Vec2.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace Platform {

template <class T>
class Fields;

/// A value drawn uniformly from [min, max] (both ends included) for each new particle.
struct MinMax {
    float min = 1.0f;
    float max = 1.0f;
    static void Describe(Fields<MinMax>& f);
};

/// A burst of count particles at a time within each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    static void Describe(Fields<ParticleBurst>& f);
};

struct ColorKey {
    float time = 0.0f;
    Rgba color = Rgba::White();
    static void Describe(Fields<ColorKey>& f);
};

struct FloatKey {
    float time = 0.0f;
    float value = 1.0f;
    static void Describe(Fields<FloatKey>& f);
};

enum class SimulationSpace { Local, World };

/// Emits, moves and draws small quads. Emission runs in cycles of Duration() seconds (looping
/// or once): bursts at given times of a cycle and a steady rate per second. Each particle
/// gets a lifetime, speed, size and colour drawn from the start ranges, starts at a random
/// point of a circle of ShapeRadius() moving outwards, falls with Gravity(), and is tinted and
/// scaled over its life by the colour and size keys (linear between keys). Simulation runs on
/// scaled game time (it stands still while the time scale is 0) and draws from the engine's
/// shared random generator, so a seeded run repeats exactly.
/// Content fields: those of Renderer, and "duration", "looping", "playOnAwake", "maxParticles",
/// "startLifetime", "startSpeed", "startSize" ({min, max}), "startColor", "colorOverLifetime",
/// "sizeOverLifetime" (key lists), "shapeRadius", "gravity", "rateOverTime", "bursts",
/// "simulationSpace" (Local, World), "sprite".
class ParticleSystem : public Renderer {
public:
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    /// Starts (or resumes) emitting from the start of a cycle.
    void Play();
    /// Stops emitting; with StopEmittingAndClear the live particles vanish too.
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    /// Removes every live particle (emission goes on if playing).
    void Clear();
    /// Emits count particles now (up to the maximum).
    void Emit(int count);
    /// Advances the simulation by seconds (the engine does this every frame).
    void Simulate(float seconds);

    [[nodiscard]] bool IsPlaying() const { return playing_; }
    [[nodiscard]] bool IsEmitting() const { return emitting_; }
    /// Still emitting, or some particle still lives.
    [[nodiscard]] bool IsAlive() const { return emitting_ || !particles_.empty(); }
    [[nodiscard]] int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    [[nodiscard]] float CycleTime() const { return cycleTime_; }

    struct Particle {
        Vec2 position; // world or local, after the simulation space
        Vec2 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        Rgba color = Rgba::White();
    };
    [[nodiscard]] const std::vector<Particle>& Particles() const { return particles_; }
    /// The picture of one particle: the sprite's, else a soft round dot.
    [[nodiscard]] std::shared_ptr<const Image> ParticleImage() const;
    /// The tint and size factors over a particle's life (0 at birth, 1 at its end).
    [[nodiscard]] Rgba ColorAt(float lifeFraction) const;
    [[nodiscard]] float SizeAt(float lifeFraction) const;
    /// Off: the system simulates but leaves drawing to someone else (a canvas graphic that draws
    /// the particles in its own space, see UiParticles). On by default.
    void SetWorldDrawing(bool on) { worldDrawing_ = on; }
    [[nodiscard]] bool IsWorldDrawing() const { return worldDrawing_; }

    // Settings (also content fields).
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 1000;
    MinMax startLifetime{5.0f, 5.0f};
    MinMax startSpeed{5.0f, 5.0f};
    MinMax startSize{1.0f, 1.0f};
    Rgba startColor = Rgba::White();
    std::vector<ColorKey> colorOverLifetime;
    std::vector<FloatKey> sizeOverLifetime;
    float shapeRadius = 0.0f;
    Vec2 gravity;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    std::shared_ptr<Sprite> sprite;

    void Awake() override;
    void Update() override;
    void SubmitDraws(DrawList& list) override;

    static void Describe(Fields<ParticleSystem>& f);

private:
    void EmitOne();
    void AdvanceEmission(float seconds);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool cycleStarted_ = false; // bursts at time 0 fire once per cycle
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
    bool worldDrawing_ = true;
};

} // namespace Platform
