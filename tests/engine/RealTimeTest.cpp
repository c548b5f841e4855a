/*
 * Counts heap allocations and releases while the engine renders, and expects none. Construction,
 * parameters and sample rate are dealt with before the counter starts, so their cost is left out.
 */
#include "engine/TalvorenCore.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/common/AllocationCounter.h"

TEST(TalvorenCore, AudioThreadOperationsDoNotAllocate)
{
    TalvorenCore core(nullptr);
    for (int id = 0; id < TalvorenCore::numParameters; ++id)
        core.setParameter(id, 0.5f);
    core.setSampleRate(48000.0f);
    core.triggerOutputEnabled = true;
    core.triggerOutputSource = 0;

    {
        testsupport::ScopedAllocationCounter probeCounter;
        // The volatile pointer keeps the optimiser from removing the new and delete pair. Expected
        // count: new and delete 2, malloc 1, realloc 2, free 1, together 6.
        void* volatile probe = ::operator new(16); // the counter itself works
        ::operator delete(probe);
        void* volatile raw = std::malloc(16);
        raw = std::realloc(raw, 64);
        std::free(raw);
        ASSERT_EQ(probeCounter.count(), 6); // realloc: an allocation and a release
    }
    testsupport::ScopedAllocationCounter counter;
    double frame[numInstruments];
    core.resetTriggerOutput();
    for (int s = 0; s < 20000; ++s)
    {
        // s / 1000 runs from 0 to 19, so 20 triggers and 20 parameter changes are measured too.
        if (s % 1000 == 0)
        {
            core.trigger((s / 1000) % numTracks, 1.0f);
            core.setParameter((s / 1000) % TalvorenCore::numParameters, 0.7f);
        }
        core.renderNextSample(frame);
        core.renderTriggerOutputSample();
    }
    EXPECT_EQ(counter.count(), 0);
}
