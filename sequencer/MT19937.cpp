/*
 * Produces repeatable random numbers: seeding marks the state as used up, so the first draw
 * generates a fresh block, which nextInt then scrambles word by word.
 */
#include "sequencer/MT19937.h"

namespace
{
constexpr int shift = 397;
constexpr std::uint32_t matrixA = 0x9908b0dfu;
constexpr std::uint32_t upperMask = 0x80000000u;
constexpr std::uint32_t lowerMask = 0x7fffffffu;
} // namespace

void MT19937::setSeed(std::uint32_t seed) noexcept
{
    words[0] = seed;
    for (int i = 1; i < stateSize; ++i)
        words[i] = words[i - 1] * 69069u;
    index = stateSize;
}

void MT19937::generate() noexcept
{
    // Works in place and in ascending order: from i = 227 on, the shifted index wraps to words
    // already renewed in this pass.
    for (int i = 0; i < stateSize; ++i)
    {
        const std::uint32_t y = (words[i] & upperMask) | (words[(i + 1) % stateSize] & lowerMask);
        words[i] = words[(i + shift) % stateSize] ^ (y >> 1) ^ ((y & 1u) != 0 ? matrixA : 0u);
    }
    index = 0;
}

std::uint32_t MT19937::nextInt() noexcept
{
    if (index >= stateSize)
        generate();

    std::uint32_t y = words[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

std::uint32_t MT19937::nextBelow(std::uint32_t n) noexcept
{
    if (n == 0)
        return 0;
    // For n = 10 the limit is 4294967290, so the top six values are redrawn.
    const std::uint32_t limit = 0xffffffffu - (0xffffffffu % n);
    std::uint32_t v;
    do
        v = nextInt();
    while (!(v < limit));
    return v % n;
}
