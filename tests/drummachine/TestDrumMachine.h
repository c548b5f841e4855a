#pragma once

#include "drummachine/DrumMachine.h"
#include "engine/TalvorenCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// A sequencer that records what the block asks of it and plays a fixed step:
// every first pass triggers the configured instrument.
class RecordingSequencer : public DrumMachineSeq
{
public:
    using DrumMachineSeq::DrumMachineSeq;

    double getNativePatternTempo() override { return 120.0; }
    double getHostPatternTempo() override { return 120.0; }
    int getNativePatternStepsPerBeat() override { return 4; }
    int getHostPatternStepsPerBeat() override { return 4; }
    int getHostPatternIndex() override { return hostPattern; }

    void startHostPattern(int pattern) override
    {
        hostPattern = pattern;
        if (logging)
            log.push_back("startHost " + std::to_string(pattern));
        DrumMachineSeq::startHostPattern(pattern);
    }
    void stopHostPattern() override
    {
        if (logging)
            log.push_back("stopHost");
        DrumMachineSeq::stopHostPattern();
    }
    void startNativeSequence() override
    {
        if (logging)
            log.push_back("startNative");
        DrumMachineSeq::startNativeSequence();
    }
    void stopNativeSequence() override
    {
        if (logging)
            log.push_back("stopNative");
        DrumMachineSeq::stopNativeSequence();
    }
    bool advanceNativeStep() override
    {
        ++advances;
        return false;
    }
    void playNativeStep(bool secondPass) override
    {
        if (secondPass)
            ++secondPasses;
        else
        {
            ++firstPasses;
            if (playedInstrument == allInstruments)
                for (int i = 0; i < numInstruments; ++i)
                    getOwner().triggerAccented(i, stepAccented, accentTrackOn);
            else if (playedInstrument >= 0)
                getOwner().triggerAccented(playedInstrument, stepAccented, accentTrackOn);
        }
    }
    void recordStep(int track, StepState state, PatternType type) override
    {
        recorded.push_back({ track, state, type });
    }
    StepState getAccentedTapStepState() override { return 3; }

    SequencerOwner& getOwner() { return *owner; }

    struct Recorded
    {
        int track;
        StepState state;
        PatternType type;
    };

    std::vector<std::string> log;
    bool logging = true;
    std::vector<Recorded> recorded;
    int hostPattern = 0;
    int advances = 0;
    int firstPasses = 0;
    int secondPasses = 0;
    static constexpr int allInstruments = -2;
    int playedInstrument = -1;
    bool stepAccented = true;
    bool accentTrackOn = true;
};

// The drum machine with the product's levels and engine, 12 outputs.
class TestDrumMachine : public DrumMachine
{
public:
    TestDrumMachine() : DrumMachine(58, 53) {}

    int getNumOutputs() const override { return 12; }
    int getNumHostParameters() const override { return 111; }
    juce::String getProductName() const override { return "Talvoren"; }
    juce::String getProductPrefix() const override { return "TV"; }
    DrumMachineCore* createCore() override { return new TalvorenCore(this); }
    DrumMachineSeq* createSequencer() override { return new RecordingSequencer(*this); }
    double getBaseTriggerLevel() const override { return 48.0 / 127.0; }
    double getStepAccentLevel() const override { return 0.377; }
    double getAccentTrackLevel() const override { return 0.623; }

    RecordingSequencer& seq() { return static_cast<RecordingSequencer&>(*getSequencer()); }

    // Starts an instance the way the host entry does, without a settings file.
    void start(double rate = 44100.0, int blockSize = 512)
    {
        initialise();
        parameterManager.refreshAll();
        setPlayConfigDetails(0, getMaxNumOutputChannels(), rate, blockSize);
        prepareToPlay(rate, blockSize);
    }

    // One block of the given length; MIDI in and out through midi.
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
};

// A host transport: playing or not, at a tempo and position.
struct TestPlayHead : juce::AudioPlayHead
{
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setBpm(bpm);
        info.setPpqPosition(ppq);
        return info;
    }
};
