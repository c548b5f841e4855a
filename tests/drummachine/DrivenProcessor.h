#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A drum machine processor driven as a host drives it: started the way the
// host entry starts it (without a settings file), then fed blocks.
template <typename Processor>
class DrivenProcessor : public Processor
{
public:
    using Processor::Processor;

    void start(double rate = 44100.0, int blockSize = 512)
    {
        this->initialise();
        this->parameterManager.refreshAll();
        this->setPlayConfigDetails(0, this->getMaxNumOutputChannels(), rate, blockSize);
        this->prepareToPlay(rate, blockSize);
    }

    // One block of the given length; MIDI in and out through midi.
    juce::AudioBuffer<float> process(int numSamples, juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer(this->getMaxNumOutputChannels(), numSamples);
        const juce::ScopedLock sl(this->getCallbackLock());
        this->processBlock(buffer, midi);
        return buffer;
    }

    juce::AudioBuffer<float> process(int numSamples)
    {
        juce::MidiBuffer none;
        return process(numSamples, none);
    }
};
