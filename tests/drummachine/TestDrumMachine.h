/*
 * Lets tests run DrumMachine with the real TalvorenCore but a sequencer whose behaviour they set
 * through plain fields. TestDrumMachine creates both. Front panel edits go to the
 * RecordingSequencer's own four patterns, while starts and stops are logged and then passed on to
 * DrumMachineSeq. When the block asks for a step, the sequencer counts it and triggers the
 * configured instrument through its owner, whatever the patterns hold. TestPlayHead supplies the
 * host's transport where a test needs one.
 */
#pragma once

#include "tests/drummachine/DrivenProcessor.h"

#include "drummachine/DrumMachine.h"
#include "engine/TalvorenCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

// A sequencer that records what the block asks of it and plays a fixed step:
// every first pass triggers the configured instrument. It edits four plain
// patterns, so the front panel's edits can be seen in their steps.
class RecordingSequencer : public DrumMachineSeq
{
public:
    // A state of its own for getMixedStepState(); getNextStepState() treats it like off.
    static constexpr StepState mixed = 4;
    static constexpr int numTestPatterns = 4;

    using DrumMachineSeq::DrumMachineSeq;

    // Editing
    int getNumPatterns(PatternType) override { return numTestPatterns; }
    // Relies on edited staying within 0 to 3, which the two select methods keep by wrapping
    // around. The other editing methods reach their pattern through here.
    SimplePattern* getEditedPattern() override { return &patterns[static_cast<size_t>(edited)]; }
    SimplePattern& pattern() { return *getEditedPattern(); }
    int getEditedPatternIndex() override { return edited; }
    void selectNextEditedPattern() override { edited = (edited + 1) % numTestPatterns; }
    // Adding numTestPatterns - 1 instead of subtracting 1 avoids a negative remainder: from 0 it
    // gives 3 % 4 = 3.
    void selectPreviousEditedPattern() override { edited = (edited + numTestPatterns - 1) % numTestPatterns; }
    juce::String getEditedPatternName() override { return pattern().name; }
    // Cuts the name to nine characters, whereas setPatternName() stores it whole.
    void setEditedPatternName(const juce::String& name) override { pattern().name = name.substring(0, 9); }
    // The index is not checked and must be within 0 to 3.
    juce::String getPatternName(int index, PatternType) override { return patterns[static_cast<size_t>(index)].name; }
    void setPatternName(int index, const juce::String& name, PatternType) override
    {
        patterns[static_cast<size_t>(index)].name = name;
    }
    int getEditedPatternLength() override { return pattern().length; }
    void setEditedPatternLength(int length) override { pattern().length = pattern().clampLength(length); }
    double getEditedPatternTempo() override { return pattern().tempo; }
    void setEditedPatternTempo(double tempo) override { pattern().setTempo(tempo); }
    double getEditedPatternShuffle() override { return pattern().shuffle; }
    void setEditedPatternShuffle(double shuffle) override { pattern().shuffle = SimplePattern::clampShuffle(shuffle); }
    // Kept to hundredths within a range of its own, unlike the parameter's.
    double getEditedPatternFlam() override { return flam; }
    void setEditedPatternFlam(double value) override
    {
        // Counts each call, even one that leaves the value as it was, so tests can see superfluous
        // writes.
        ++flamWrites;
        // Limited first, then rounded: 0.237 becomes 0.24 and 0.9 becomes 0.5.
        flam = std::round(juce::jlimit(0.0, 0.5, value) * 100.0) / 100.0;
    }
    int getEditedPatternStepsPerBeat() override { return pattern().stepsPerBeat; }
    void setEditedPatternStepsPerBeat(int spb) override { pattern().stepsPerBeat = spb; }
    StepState getEditedStep(int track, int step) override { return pattern().getStep(track, step); }
    void setEditedStep(int track, int step, StepState state) override { pattern().setStep(track, step, state); }
    void cycleEditedStep(int track, int step, bool) override { pattern().cycleStep(track, step); }
    StepState getMixedStepState() override { return mixed; }
    // Steps go from off to on, to accented and back to off. A mixed state starts at on, and any
    // other value, such as 5, falls through to off.
    StepState getNextStepState(StepState state, bool) override
    {
        return state == mixed || state == stepstate::off ? stepstate::on
               : state == stepstate::on                  ? stepstate::onWithAccent
                                                         : stepstate::off;
    }
    // Both directions share rotateTrack(), where a negative count turns to the left.
    void shiftTrackLeft(int track, int count) override { pattern().rotateTrack(-count, track); }
    void shiftTrackRight(int track, int count) override { pattern().rotateTrack(count, track); }
    void clearTrack(int track) override { pattern().clearTrack(track); }
    void clearAllTracks() override { pattern().clearTrack(-1); }
    // The steps keep their track number in the clipboard, so pasteTrack() must name the copied
    // track as its source. After copying track 2, a paste from 2 to 5 fills track 5.
    void copyTrack(int track) override { copySteps(pattern(), track, trackClipboard, track); }
    void pasteTrack(int source, int destination) override { copySteps(trackClipboard, source, pattern(), destination); }
    void copyPattern() override { patternClipboard = pattern(); }
    void pastePattern() override { pattern() = patternClipboard; }
    StepState getTapStepState() override { return stepstate::on; }
    // Differs from the 3 of getAccentedTapStepState(), so a recorded step shows which kind of tap
    // it came from.
    StepState getFlamTapStepState() override { return 5; }

    // Copies all the steps of the row, not just those within the pattern's length, and leaves
    // length and tempo alone.
    static void copySteps(const SimplePattern& from, int source, SimplePattern& to, int destination)
    {
        for (int s = 0; s < SimplePattern::numSteps; ++s)
            to.setStep(destination, s, from.getStep(source, s));
    }

    // Randomizer access
    void backupPattern(SimplePattern* p) override
    {
        // There is one backup only: a second call replaces the first, whichever pattern it came
        // from.
        if (p != nullptr)
            backup = *p;
    }
    void restoreTrackFromBackup(SimplePattern* p, int track) override
    {
        // Brings back a single track and leaves the others as they are now.
        if (p != nullptr)
            copySteps(backup, track, *p, track);
    }
    void clearPatternStep(SimplePattern* p, int t, int s) override { p->setStep(t, s, stepstate::off); }
    void setPatternStep(SimplePattern* p, int t, int s) override { p->setStep(t, s, stepstate::on); }
    void setPatternStepAccented(SimplePattern* p, int t, int s) override { p->setStep(t, s, stepstate::onWithAccent); }
    // Stored as a plain on, so a flam cannot be told from a normal hit in these patterns.
    void setPatternStepFlam(SimplePattern* p, int t, int s) override { p->setStep(t, s, stepstate::on); }

    // A pattern document here is a <Pattern> whose "track" attribute names
    // the one track that is on at every step.
    void readPattern(const juce::XmlElement& element, int index, PatternType type) override
    {
        // A document of another kind leaves the pattern untouched, as the check comes before the
        // clearing.
        if (!isPatternDocument(element, type))
            return;
        auto& p = patterns[static_cast<size_t>(index)];
        p.clearTrack(-1);
        const int track = element.getIntAttribute("track", -1);
        for (int s = 0; s < SimplePattern::numSteps; ++s)
            p.setStep(track, s, stepstate::on);
    }

    // Fixed values, independent of the edited pattern: 120 BPM at 4 steps a beat makes a step of
    // 5512.5 samples at 44100 Hz.
    double getNativePatternTempo() override { return 120.0; }
    double getHostPatternTempo() override { return 120.0; }
    int getNativePatternStepsPerBeat() override { return 4; }
    int getHostPatternStepsPerBeat() override { return 4; }
    int getHostPatternIndex() override { return hostPattern; }

    void startHostPattern(int pattern) override
    {
        // Set before the base class runs, so getHostPatternIndex() already gives the new pattern
        // during that call.
        hostPattern = pattern;
        // With logging off no string is built and the log does not grow, in this and the other
        // start and stop methods.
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
    // Counts the call and moves nothing, so successive steps play alike.
    bool advanceNativeStep() override
    {
        ++advances;
        return false;
    }
    // The first pass makes the sound and the second is only counted. A playedInstrument of
    // allInstruments triggers 0 to numInstruments - 1 in order, 0 or more triggers that one, and
    // the default of -1 triggers none.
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
    // Host steps play like native ones when asked to.
    void playHostStep(bool secondPass) override
    {
        // Takes single instruments only: allInstruments is -2 and so plays nothing here.
        if (playsHostSteps && !secondPass && playedInstrument >= 0)
            getOwner().triggerAccented(playedInstrument, stepAccented, accentTrackOn);
    }
    // Keeps the request for the test to inspect and writes it into no pattern.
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

    std::array<SimplePattern, numTestPatterns> patterns;
    SimplePattern trackClipboard, patternClipboard, backup;
    int edited = 0;
    double flam = 0.2;
    int flamWrites = 0;

    std::vector<std::string> log;
    bool logging = true;
    std::vector<Recorded> recorded;
    int hostPattern = 0;
    int advances = 0;
    int firstPasses = 0;
    int secondPasses = 0;
    // Negative, so it cannot clash with an instrument index, and different from the -1 that means
    // none.
    static constexpr int allInstruments = -2;
    int playedInstrument = -1;
    bool playsHostSteps = false;
    // This and accentTrackOn are handed to triggerAccented() with each hit, so a test picks the
    // accents by setting them before the block.
    bool stepAccented = true;
    bool accentTrackOn = true;
};

// The drum machine with the product's levels and engine, 12 outputs.
class TestDrumMachine : public DrivenProcessor<DrumMachine>
{
public:
    TestDrumMachine() : DrivenProcessor<DrumMachine>(58, 53) {}

    int getNumOutputs() const override { return 12; }
    int getNumHostParameters() const override { return 111; }
    juce::String getProductName() const override { return "Talvoren"; }
    juce::String getProductPrefix() const override { return "TV"; }
    DrumMachineCore* createCore() override { return new TalvorenCore(this); }
    DrumMachineSeq* createSequencer() override { return new RecordingSequencer(*this); }
    // The two accent shares below add up to 0.377 + 0.623 = 1, which is also the distance between
    // plainLevel and fullyAccentedLevel in TalvorenTest.cpp.
    double getBaseTriggerLevel() const override { return 48.0 / 127.0; }
    double getStepAccentLevel() const override { return 0.377; }
    double getAccentTrackLevel() const override { return 0.623; }

    // The cast holds because createSequencer() above makes this very type. The sequencer must
    // exist before the call.
    RecordingSequencer& seq() { return static_cast<RecordingSequencer&>(*getSequencer()); }
};

// A host transport: playing or not, at a tempo and position.
struct TestPlayHead : juce::AudioPlayHead
{
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0;

    // Built anew from the fields at each call, so a test moves the transport by changing them
    // between blocks. Tempo and position are given even when playing is false.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setBpm(bpm);
        info.setPpqPosition(ppq);
        return info;
    }
};
