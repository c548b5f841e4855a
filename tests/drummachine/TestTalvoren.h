#pragma once

#include "drummachine/Talvoren.h"
#include "sequencer/TalvorenSeq.h"
#include "tests/drummachine/TestDrumMachine.h"

#include <vector>

// The product processor, recording the level of every trigger.
class TestTalvoren : public Talvoren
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

    // Started the way the host entry does, without a settings file.
    void start(double rate = 44100.0, int blockSize = 512)
    {
        initialise();
        parameterManager.refreshAll();
        setPlayConfigDetails(0, getMaxNumOutputChannels(), rate, blockSize);
        prepareToPlay(rate, blockSize);
    }

    juce::AudioBuffer<float> process(int numSamples, juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer(getMaxNumOutputChannels(), numSamples);
        const juce::ScopedLock sl(getCallbackLock());
        processBlock(buffer, midi);
        return buffer;
    }

    juce::AudioBuffer<float> process(int numSamples)
    {
        juce::MidiBuffer none;
        return process(numSamples, none);
    }

    std::vector<Hit> hits;
};
