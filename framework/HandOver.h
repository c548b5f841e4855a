#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// A section under a lock that the audio thread also takes: the callback lock,
// or a record's lock a block reads under. Such sections only swap or copy
// what was built beforehand. Each one times itself, and the longest hold
// since the last reset is kept, so tests and tools can show the audio thread
// never waits long.
class HandOver
{
public:
    explicit HandOver(const juce::CriticalSection& lock) noexcept : section(lock), start(now()) {}

    ~HandOver()
    {
        const auto held = now() - start;
        auto longest = longestHold().load(std::memory_order_relaxed);
        while (held > longest && !longestHold().compare_exchange_weak(longest, held, std::memory_order_relaxed))
        {
        }
    }

    static double getLongestHoldMicroseconds() noexcept
    {
        return juce::Time::highResolutionTicksToSeconds(longestHold().load(std::memory_order_relaxed)) * 1.0e6;
    }

    static void resetLongestHold() noexcept { longestHold().store(0, std::memory_order_relaxed); }

    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

private:
    static std::int64_t now() noexcept { return juce::Time::getHighResolutionTicks(); }

    static std::atomic<std::int64_t>& longestHold() noexcept
    {
        static std::atomic<std::int64_t> value { 0 };
        return value;
    }

    const juce::ScopedLock section;
    const std::int64_t start;
};
