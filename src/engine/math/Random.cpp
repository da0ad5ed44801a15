#include "engine/math/Random.h"

namespace Engine
{

std::mt19937& Random::Generator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::InitState(std::uint32_t seed)
{
    Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (minInclusive == maxExclusive)
        return minInclusive;
    // 64-bit bounds, so that the mirrored range of INT_MAX does not overflow.
    std::int64_t lo = minInclusive, hi = std::int64_t(maxExclusive) - 1;
    if (maxExclusive < minInclusive)
        lo = std::int64_t(maxExclusive) + 1, hi = minInclusive;
    return static_cast<int>(std::uniform_int_distribution<std::int64_t>(lo, hi)(Generator()));
}

float Random::Value()
{
    // 24 random bits over 2^24 - 1: every result is exact, and both 0 and 1 can come out.
    constexpr std::uint32_t top = (1u << 24) - 1;
    return static_cast<float>(std::uniform_int_distribution<std::uint32_t>(0, top)(Generator())) /
           static_cast<float>(top);
}

float Random::Range(float a, float b)
{
    float t = Value();
    return t == 1 ? b : a + (b - a) * t;
}

} // namespace Engine
