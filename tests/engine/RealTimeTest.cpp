#include "engine/TalvorenCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the allocations made on a thread while it is marked, for the audio path.
namespace
{
thread_local bool countAllocations = false;
std::atomic<int> allocations { 0 };
} // namespace

void* operator new(std::size_t size)
{
    if (countAllocations)
        ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(TalvorenCore, AudioThreadOperationsDoNotAllocate)
{
    TalvorenCore core(nullptr);
    for (int id = 0; id < TalvorenCore::numParameters; ++id)
        core.setParameter(id, 0.5f);
    core.setSampleRate(48000.0f);
    core.triggerOutputEnabled = true;
    core.triggerOutputSource = 0;

    countAllocations = true;
    allocations = 0;
    void* volatile probe = ::operator new(16); // the counter itself works
    ::operator delete(probe);
    ASSERT_EQ(allocations.load(), 1);
    allocations = 0;
    double frame[numInstruments];
    core.resetTriggerOutput();
    for (int s = 0; s < 20000; ++s)
    {
        if (s % 1000 == 0)
        {
            core.trigger((s / 1000) % numTracks, 1.0f);
            core.setParameter((s / 1000) % TalvorenCore::numParameters, 0.7f);
        }
        core.renderNextSample(frame);
        core.renderTriggerOutputSample();
    }
    countAllocations = false;
    EXPECT_EQ(allocations.load(), 0);
}
