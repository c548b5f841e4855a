#pragma once

#include <cstdint>

// The Mersenne Twister of Matsumoto and Nishimura with the seeding of their
// 1998 reference code (each word 69069 times the one before), so that one
// seed always gives the same randomization. std::mt19937 seeds differently.
class MT19937
{
public:
    static constexpr int stateSize = 624;

    explicit MT19937(std::uint32_t seed = 4357u) noexcept { setSeed(seed); }

    void setSeed(std::uint32_t seed) noexcept;

    std::uint32_t nextInt() noexcept;

    // A value below n (n > 0) without modulo bias: values at or above the
    // largest multiple of n that fits are drawn again.
    std::uint32_t nextBelow(std::uint32_t n) noexcept;

private:
    void generate() noexcept;

    std::uint32_t words[stateSize] {};
    int index = stateSize;
};
