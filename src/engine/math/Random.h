#pragma once

#include <cstdint>
#include <random>

namespace Engine
{

/// The game's random draws: one generator for the process, seeded from the system on first use. Headless
/// and test runs call InitState so that a run repeats. Main thread only.
class Random
{
public:
    /// Restarts the sequence of draws from `seed`.
    static void InitState(std::uint32_t seed);

    /// An integer with minInclusive <= result < maxExclusive; minInclusive when the two are equal. With the
    /// bounds the other way round, maxExclusive < result <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    /// A float between `a` and `b`, both included, in either order.
    static float Range(float a, float b);
    /// A float with 0 <= result <= 1.
    static float Value();

    static std::mt19937& Generator();
};

} // namespace Engine
