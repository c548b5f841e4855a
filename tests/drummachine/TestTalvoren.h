#pragma once

#include "tests/drummachine/DrivenProcessor.h"

#include "drummachine/Talvoren.h"
#include "sequencer/TalvorenSeq.h"
#include "tests/drummachine/TestDrumMachine.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// The product processor, recording the level of every trigger.
class TestTalvoren : public DrivenProcessor<Talvoren>
{
public:
    struct Hit
    {
        int index;
        float level;
    };

    TestTalvoren() { hits.reserve(1 << 16); }

    void triggerInstrument(int index, float level) override
    {
        if (hits.size() < hits.capacity())
            hits.push_back({ index, level });
        Talvoren::triggerInstrument(index, level);
    }

    TalvorenSeq& seq() { return static_cast<TalvorenSeq&>(*getSequencer()); }

    std::vector<Hit> hits;
};

// A started product instance for each test; the play head is let go and the
// pending messages run at the end.
class TalvorenFixture : public ::testing::Test
{
protected:
    void SetUp() override { tv.start(); }
    void TearDown() override
    {
        tv.setPlayHead(nullptr);
        testsupport::pumpMessages();
    }

    TestTalvoren tv;
};
