#pragma once

#include <cstdint>
#include <random>

namespace Platform {

/// The engine's shared random generator; seed it for repeatable runs.
class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    [[nodiscard]] int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
    }
    /// Uniform float in [minInclusive, maxInclusive].
    [[nodiscard]] float Range(float minInclusive, float maxInclusive) {
        if (maxInclusive <= minInclusive) return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(engine_);
    }
    /// Uniform float in [0, 1].
    [[nodiscard]] float Value() { return Range(0.0f, 1.0f); }
    [[nodiscard]] std::mt19937& Generator() { return engine_; }

private:
    std::mt19937 engine_;
};

} // namespace Platform
