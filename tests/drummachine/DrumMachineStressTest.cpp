/*
 * Runs the whole drum machine for ten seconds of audio at 96 kHz and classifies each output
 * sample, so that one NaN, infinite or subnormal value fails the test. The sequencer that
 * StressMachine creates only raises the native tempo; which voices play is set on it from the
 * test. Outputs, accent level and the start request are set before the loop, and the sound
 * parameters then change between blocks while the voices still ring.
 */
#include "tests/drummachine/TestDrumMachine.h"

#include "tests/common/TestSupport.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every voice on every step at 300 BPM, all parameters at their extremes in
// turn, mono and stereo outputs spread over every output.
struct StressSequencer : RecordingSequencer
{
    using RecordingSequencer::RecordingSequencer;
    double getNativePatternTempo() override { return 300.0; }
};

struct StressMachine : TestDrumMachine
{
    DrumMachineSeq* createSequencer() override { return new StressSequencer(*this); }
};
} // namespace

TEST(DrumMachineStress, TenSecondsOfEveryVoiceAt96kHzStayFiniteAndFreeOfDenormals)
{
    StressMachine dm;
    dm.start(96000.0, 256);
    dm.seq().logging = false;
    dm.seq().playedInstrument = RecordingSequencer::allInstruments;
    // The 17 assignments wrap over 12 outputs: 0 to 11 take outputs 1 to 12, and 12 to 16 share
    // outputs 1 to 5.
    for (int i = 0; i < 17; ++i)
        dm.parameterManager.setIntValueOf(drumids::firstOutputNumberId + i, 1 + i % 12);
    dm.parameterManager.setNormalisedValueOf(paramids::accentLevel, 1.0f);
    dm.requestTransport(DrumMachine::startRequest);

    juce::AudioBuffer<float> buffer(dm.getMaxNumOutputChannels(), 256);
    juce::MidiBuffer midi;
    midi.ensureSize(1 << 16);
    const int blocks = static_cast<int>(10.0 * 96000.0 / 256.0);
    int bad = 0;
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        if (b % 375 == 0) // every second, every sound parameter to 0, 1 or 0.5 in turn
        {
            // Block 0 gives 1, block 375 gives 0, block 750 gives 0.5, and block 1125 begins again
            // with 1.
            const float value = (b / 375) % 3 == 0 ? 1.0f : ((b / 375) % 3 == 1 ? 0.0f : 0.5f);
            for (int id = 18; id <= 58; ++id)
                dm.parameterManager.setNormalisedValueOf(id, value);
        }
        midi.clear();
        {
            const juce::ScopedLock sl(dm.getCallbackLock());
            dm.processBlock(buffer, midi);
        }
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float v = buffer.getSample(c, i);
                const int kind = std::fpclassify(v);
                if (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL)
                    ++bad;
                peak = std::max(peak, std::abs(v));
            }
    }
    EXPECT_EQ(bad, 0);
    // Pure silence would pass the check for bad values, so some sound is required as well.
    EXPECT_GT(peak, 0.0f);
    EXPECT_GT(dm.seq().firstPasses, 10 * 20 - 2); // 300 BPM, 4 steps per beat: 20 steps a second
    testsupport::pumpMessages();
}
