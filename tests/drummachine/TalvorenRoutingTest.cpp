// The product processor's output routing, hashed bit for bit: voices spread
// over the outputs, some sharing one, the trigger output added to a shared
// output, notes and steps splitting blocks of uneven lengths into runs. A
// change in how samples reach their outputs that moves one sample shows here,
// and TV_GOLDEN_REFERENCE (tests/common/GoldenRender.h) says where.

#include "tests/common/Fnv1a.h"
#include "tests/common/GoldenRender.h"
#include "tests/drummachine/TestTalvoren.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using testsupport::Fnv1a;
using testsupport::GoldenRender;

struct Render
{
    std::uint64_t hash;
    int numSoundingChannels;
};

// Two seconds of the native sequence with every voice on, then of notes, in the host's channel count.
Render renderSpreadRouting(bool mono, int numChannels, GoldenRender& samples)
{
    TestTalvoren tv;
    tv.setDefaultOutputsMono(mono ? 1 : 0);
    tv.start();
    for (int i = 0; i < numInstruments; ++i)
        tv.parameterManager.setIntValueOf(drumids::firstOutputNumberId + i, i % 4 == 3 ? 3 : (i * 7) % 12 + 1);
    auto& core = *tv.getCore();
    core.triggerOutputEnabled = true;
    core.triggerOutputSource = SnareDrum;
    core.resetTriggerOutput();
    tv.setTriggerOutputNumber(3);

    auto& part = tv.seq().nativePatterns[0].variationA.part1;
    for (int s = 0; s < 16; ++s)
        for (int t = 0; t < numTracks; ++t)
            part.setStep(t, s, (s + t) % 3 == 0 ? stepstate::onWithAccent : stepstate::on);
    tv.storeInternalSequencerOn(true);
    tv.requestTransport(DrumMachine::startRequest);

    const int blockSizes[] = { 1, 37, 64, 200, 1000, 3, 128, 511 };
    Fnv1a hash;
    std::vector<bool> sounded(static_cast<size_t>(numChannels));
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(numChannels, 1000);
    for (int done = 0, block = 0; done < 88200; ++block)
    {
        const int n = blockSizes[block % 8];
        midi.clear();
        // Notes split the runs in the middle of a block; with the sequencer on they sound nothing themselves.
        if (n > 30)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36 + block % 12, 1.0f), n / 3);
        buffer.setSize(numChannels, n, false, false, true);
        {
            const juce::ScopedLock sl(tv.getCallbackLock());
            tv.processBlock(buffer, midi);
        }
        for (int c = 0; c < numChannels; ++c)
        {
            hash.add(buffer.getReadPointer(c), static_cast<size_t>(n) * sizeof(float));
            samples.add(c, buffer.getReadPointer(c), n);
            if (buffer.getMagnitude(c, 0, n) > 0.0f)
                sounded[static_cast<size_t>(c)] = true;
        }
        done += n;
        if (done > 44100 && tv.isInternalSequencerOn())
            tv.storeInternalSequencerOn(false); // the notes play the voices from here on
    }
    tv.setPlayHead(nullptr);
    testsupport::pumpMessages();
    return { hash.value, static_cast<int>(std::count(sounded.begin(), sounded.end(), true)) };
}
} // namespace

TEST(TalvorenRouting, SpreadVoicesAndTheTriggerOutputReachTheirChannelsBitForBit)
{
    struct Case
    {
        const char* name;
        bool mono;
        int numChannels;
        int numSoundingChannels; // both channels of outputs 1, 3, 4, 5, 7, 8, 9, 11 and 12
        std::uint64_t hash;
    };
    const Case cases[] = {
        { "stereo", false, 24, 18, 0x1755ae372a9a3d81ull },
        { "mono", true, 12, 9, 0x0db9aaf7c4b0d5a1ull },
        // six whole pairs and one odd channel, which no output reaches
        { "stereo, 13 channels", false, 13, 8, 0x78887db05f1ff095ull },
    };
    for (const auto& c : cases)
    {
        GoldenRender samples(std::string("routing ") + c.name, c.numChannels);
        const auto r = renderSpreadRouting(c.mono, c.numChannels, samples);
        EXPECT_EQ(r.numSoundingChannels, c.numSoundingChannels) << c.name;
        EXPECT_TRUE(samples.check(r.hash, c.hash));
    }
}
