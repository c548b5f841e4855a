/*
 * Renders patterns through a complete Talvoren instance and holds the highest sample peak between
 * two limits. For one kit, the test calls play for each host pattern and for both variations of
 * each native pattern, at two sample rates. All these calls share one Loudest, which play only
 * ever raises, so the limits are checked once, at the end, against the loudest moment of the whole
 * kit.
 */
#include "drummachine/Talvoren.h"
#include "sequencer/TalvorenSeq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Every factory kit over every factory pattern, as the instance comes (its
// main volume and output routing untouched): no output pair reaches -1 dBFS,
// and each kit is still clearly heard. build/bin/patternrender kits reports
// the figures for other rates.
namespace
{
constexpr int blockSize = 512;
// Host pattern 0 sits on key 12, so pattern i is started by key 12 + i.
constexpr int firstHostPatternKey = 12;
// Decibels become linear amplitudes here, as 10^(dB/20): -1 dB is about 0.891 and -12 dB about
// 0.251.
const double belowFullScale = std::pow(10.0, -1.0 / 20.0);
const double clearlyHeard = std::pow(10.0, -12.0 / 20.0);

struct Loudest
{
    double peak = 0.0;
    std::string where;
};

// One pass of a pattern (host: started by its key; native: as the sequence
// starts it) and half a second of ringing out; the peak of each output pair.
void play(int kit, double rate, bool host, int index, bool variationB, Loudest& loudest)
{
    // A new instance for each pass keeps voices and settings of the previous pattern out of the
    // measurement.
    Talvoren tv;
    tv.initialise();
    tv.parameterManager.refreshAll();
    tv.selectPreset(kit);
    const int channels = tv.getMaxNumOutputChannels();
    // With two channels to an output, channels 0 and 1 both report as output 1; with one, the
    // channel index plus 1 is the output number.
    const int channelsPerPair = channels > tv.getNumOutputs() ? 2 : 1;
    tv.setPlayConfigDetails(0, channels, rate, blockSize);
    tv.prepareToPlay(rate, blockSize);
    auto& seq = static_cast<TalvorenSeq&>(*tv.getSequencer());

    double samples = 0.0;
    juce::MidiBuffer midi;
    // Steps times samples per step: 16 steps at 120 BPM, 4 steps per beat and 44100 Hz last 16 *
    // 5512.5 = 88200 samples.
    const auto passSamples = [rate](const SimplePattern& p, double tempo) {
        return p.length.get() * rate * 60.0 / tempo / p.stepsPerBeat.get();
    };
    if (host)
    {
        tv.storeHostModeOn(true);
        const auto& p = seq.hostPatterns[index];
        samples = passSamples(p, p.tempo.get());
        midi.addEvent(juce::MidiMessage::noteOn(1, firstHostPatternKey + index, 1.0f), 0);
    }
    else
    {
        const int variation = variationB ? TalvorenSeq::variationB : TalvorenSeq::variationA;
        // Indices below numBasicPatterns start as basic patterns; the rest have to be started as a
        // fill-in.
        if (index < TalvorenSeq::numBasicPatterns)
        {
            seq.basicPattern = index;
            seq.basicVariationMode = variationB ? TalvorenSeq::basicVariationB : TalvorenSeq::basicVariationA;
        }
        else
        {
            seq.introFillInPattern = index;
            seq.introFillInVariation = variation;
            seq.startPatternType = TalvorenSeq::fillInStart;
        }
        seq.applyStartPattern();
        const auto& v = variationB ? seq.nativePatterns[index].variationB : seq.nativePatterns[index].variationA;
        samples = passSamples(v.part1, v.tempo.get()) + passSamples(v.part2, v.tempo.get());
        tv.requestTransport(DrumMachine::startRequest);
    }

    const int stopAt = static_cast<int>(samples);
    const int total = stopAt + static_cast<int>(rate / 2);
    juce::AudioBuffer<float> buffer(channels, blockSize);
    for (int done = 0; done < total; done += blockSize)
    {
        const int n = std::min(blockSize, total - done);
        // True for exactly one block. With stopAt at 88200, that is the block starting at 88064,
        // and the host's All Notes Off (controller 123) lands at offset 136.
        if (done <= stopAt && stopAt < done + blockSize)
        {
            if (host)
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 123, 0), stopAt - done);
            else
                tv.requestTransport(DrumMachine::stopRequest);
        }
        // A view of the first n samples of buffer, not a copy, so the shorter last block needs no
        // storage of its own.
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), channels, n);
        {
            const juce::ScopedLock sl(tv.getCallbackLock());
            tv.processBlock(block, midi);
        }
        // Without this, the starting note would be sent again with the next block.
        midi.clear();
        for (int c = 0; c < channels; ++c)
        {
            const double peak = block.getMagnitude(c, 0, n);
            if (peak > loudest.peak)
            {
                loudest.peak = peak;
                loudest.where = (host ? "host pattern " : "native pattern ") + std::to_string(index)
                                + (host         ? ""
                                   : variationB ? "B"
                                                : "A")
                                + ", output " + std::to_string(c / channelsPerPair + 1) + ", "
                                + std::to_string(static_cast<int>(rate)) + " Hz";
            }
        }
    }
}

class FactoryKitPeaks : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(FactoryKitPeaks, EveryFactoryPatternStaysBelowMinusOneDbfsOnEveryOutputPair)
{
    // Has to outlive the instances that play creates, so it comes first.
    const juce::ScopedJuceInitialiser_GUI juce;
    const int kit = GetParam();
    Loudest loudest;
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (int i = 0; i < TalvorenSeq::numHostPatterns; ++i)
            play(kit, rate, true, i, false, loudest);
        for (int i = 0; i < TalvorenSeq::numNativePatterns; ++i)
            for (const bool variationB : { false, true })
                play(kit, rate, false, i, variationB, loudest);
    }
    // For messages only; the limits compare the linear peak, so silence, where this is minus
    // infinity, still fails the lower one.
    const double dBFS = 20.0 * std::log10(loudest.peak);
    RecordProperty("PeakDbfs", std::to_string(dBFS));
    EXPECT_LT(loudest.peak, belowFullScale) << "kit " << kit << ": " << dBFS << " dBFS in " << loudest.where;
    EXPECT_GT(loudest.peak, clearlyHeard) << "kit " << kit << ": " << dBFS << " dBFS in " << loudest.where;
}

// The end of the range is excluded: kits 0 to 15.
INSTANTIATE_TEST_SUITE_P(SixteenKits, FactoryKitPeaks, ::testing::Range(0, 16));
