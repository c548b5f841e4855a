#pragma once

#include "sequencer/DrumMachineSeq.h"

// The product's sequencer. In host mode one of 96 host patterns, started by a
// MIDI key, loops on its own clock. Otherwise the native sequence plays like a
// classic rhythm unit: a basic pattern (native 0 to 11) repeats with variation
// A, B or both alternating, and an intro/fill-in pattern (native 12 to 15)
// plays at the start, every N passes, or on request.
//
// Threads: playback runs on the audio thread inside the block. The native
// sequence's choices are single words written by the message thread (or the
// thread that restores state) and read at step and pass boundaries, so every
// field that crosses threads is a relaxed atomic. Whole patterns are replaced
// only under the owner's processing lock.
class TalvorenSeq : public DrumMachineSeq
{
public:
    static constexpr int numHostPatterns = 96;
    static constexpr int numNativePatterns = 16;
    static constexpr int numBasicPatterns = 12;
    static constexpr int firstIntroFillInPattern = 12;
    static constexpr int accentTrack = Accent;

    enum Variation
    {
        variationA = 0,
        variationB = 1
    };

    enum Part
    {
        part1 = 0,
        part2 = 1
    };

    // How the sequencer numbers the basic variation mode.
    enum BasicVariationMode
    {
        basicVariationA = 0,
        basicVariationB = 1,
        basicVariationAB = 2
    };

    enum StartPatternType
    {
        basicStart = 0,
        fillInStart = 1
    };

    // barCounter while the intro pass that began the sequence plays.
    static constexpr int introMark = -1;

    explicit TalvorenSeq(SequencerOwner& owner);
    ~TalvorenSeq() override;

    bool supportsHostMode() override { return true; }

    // Documents: the base's names and tests, plus the older extensions and
    // root tags this product still accepts.
    int getNumExtraPatternFileExtensions(PatternType) override { return 1; }
    juce::String getExtraPatternFileExtension(int index, PatternType type) override;
    juce::String getPatternFileExtension() override;
    juce::String getPatternFileWildcards() override;
    int getNumExtraPatternBankFileExtensions(PatternType) override { return 1; }
    juce::String getExtraPatternBankFileExtension(int index, PatternType type) override;
    juce::String getPatternBankFileExtension() override;
    juce::String getPatternBankFileWildcards() override;
    bool isPatternDocument(const juce::XmlElement& element, PatternType type) override;
    void readPattern(const juce::XmlElement& element, int index, PatternType type) override;
    std::unique_ptr<juce::XmlElement> createPatternXml(int index, PatternType type) override;
    bool isPatternBankDocument(const juce::XmlElement& element, PatternType type) override;

    // The edited host pattern and native pattern, variation and part.
    void readEditionState(const juce::XmlElement& element) override;
    std::unique_ptr<juce::XmlElement> createEditionState() override;

    // Playback
    void startHostPattern(int pattern) override;
    void startNativeSequence() override;
    void playHostStep(bool flamPass) override;
    void playNativeStep(bool flamPass) override;
    void advanceHostStep() override;
    bool advanceNativeStep() override;
    int getHostPatternIndex() override { return playingHostPattern; }
    int getNativePatternIndex() override { return playingNativePattern; }
    int getHostStep() override { return hostStep; }
    int getNativeStep() override { return nativeStep; }
    int getHostPatternLength() override { return playingHost().length; }
    int getNativePatternLength() override { return playingNativePart().length; }
    double getHostPatternTempo() override { return playingHost().tempo; }
    double getNativePatternTempo() override { return playingNativeVariation().tempo; }
    double getHostPatternShuffle() override { return playingHost().shuffle; }
    double getNativePatternShuffle() override { return playingNativeVariation().shuffle; }
    int getHostPatternStepsPerBeat() override { return playingHost().stepsPerBeat; }
    int getNativePatternStepsPerBeat() override { return playingNativePart().stepsPerBeat; }
    juce::String getHostPatternName() override;
    juce::String getNativePatternName() override;
    void saveNativePlayPosition() override;
    bool hasNativePlayPositionChanged() override;
    bool isStepBlinking(int step) override;
    StepState getTapStepState() override { return stepstate::on; }
    StepState getAccentedTapStepState() override { return stepstate::onWithAccent; }

    // Editing, on the message thread: the edited pattern is the edited host
    // pattern in host mode, else the edited part of the edited native pattern.
    int getNumPatterns(PatternType type) override;
    SimplePattern* getEditedPattern() override { return &editedPattern(); }
    int getEditedPatternIndex() override;
    void selectNextEditedPattern() override;
    void selectPreviousEditedPattern() override;
    juce::String getEditedPatternName() override;
    void setEditedPatternName(const juce::String& name) override;
    int getEditedPatternLength() override { return editedPattern().length; }
    void setEditedPatternLength(int length) override;
    double getEditedPatternShuffle() override;
    void setEditedPatternShuffle(double shuffle) override;
    double getEditedPatternTempo() override;
    void setEditedPatternTempo(double tempo) override;
    int getEditedPatternStepsPerBeat() override { return editedPattern().stepsPerBeat; }
    void setEditedPatternStepsPerBeat(int stepsPerBeat) override;
    void shiftTrackLeft(int track, int stepCount) override;
    void shiftTrackRight(int track, int stepCount) override;
    StepState getEditedStep(int track, int step) override { return editedPattern().getStep(track, step); }
    void setEditedStep(int track, int step, StepState state) override { editedPattern().setStep(track, step, state); }
    void cycleEditedStep(int track, int step, bool flamMode) override;
    StepState getNextStepState(StepState state, bool flamMode) override;
    void clearTrack(int track) override;
    void clearAllTracks() override;
    void copyTrack(int track) override;
    void copyPattern() override;
    void pasteTrack(int sourceTrack, int destinationTrack) override;
    void pastePattern() override;
    bool isEditingPlayingHostPattern() override;
    bool isEditingPlayingNativePart() override;
    bool followPlayingHostPattern() override;
    bool followPlayingNativePart() override;
    bool selectStartPatternForEditing() override;
    juce::String getPatternName(int index, PatternType type) override;
    void setPatternName(int index, const juce::String& name, PatternType type) override;

    // The randomizer's way into a pattern; a null pattern changes nothing.
    void backupPattern(SimplePattern* pattern) override;
    void restoreTrackFromBackup(SimplePattern* pattern, int track) override;
    void clearPatternStep(SimplePattern* pattern, int track, int step) override;
    void setPatternStep(SimplePattern* pattern, int track, int step) override;
    void setPatternStepAccented(SimplePattern* pattern, int track, int step) override;
    void recordStep(int track, StepState state, PatternType type) override;

    // The edited pattern's step as the step lights show it while a
    // randomization is shown: a randomized track shows its drawn steps.
    StepState getDisplayedStepState(int track, int step);

    // While the native sequence is stopped, the start pattern becomes the
    // playing native pattern and is shown for editing.
    void applyStartPattern();
    // The same without moving the editing (a restored edit position stays);
    // false while the sequence plays.
    bool applyStartPatternToPlayback();

    // basicPattern for a basic start, introFillInPattern for a start with the intro.
    int getStartPattern() const;

    //==========================================================================
    struct PlayPosition
    {
        int pattern = 0;
        int variation = 0;
        int part = 0;
        bool playing = false;
    };

    SimplePattern randomizerBackup;
    SimplePattern trackClipboard;
    SimplePattern patternClipboard;
    ExtendedPattern extendedPatternClipboard;

    SimplePattern hostPatterns[numHostPatterns];
    RelaxedAtomic<int> editedHostPattern { 0 };
    RelaxedAtomic<int> playingHostPattern { 0 };
    RelaxedAtomic<int> hostStep { 0 };

    ExtendedPattern nativePatterns[numNativePatterns];
    RelaxedAtomic<int> playingNativePattern { 0 };
    RelaxedAtomic<int> playingVariation { variationA };
    RelaxedAtomic<int> playingPart { part1 };
    RelaxedAtomic<int> nativeStep { 0 };
    RelaxedAtomic<int> editedNativePattern { 0 };
    RelaxedAtomic<int> editedVariation { variationA };
    RelaxedAtomic<int> editedPart { part1 };

    RelaxedAtomic<int> basicPattern { 0 };
    RelaxedAtomic<int> basicVariation { variationA };
    RelaxedAtomic<int> introFillInPattern { firstIntroFillInPattern };
    RelaxedAtomic<int> startPatternType { basicStart };
    RelaxedAtomic<bool> fillInRequested { false };
    RelaxedAtomic<int> autoFillInBars { 0 };
    RelaxedAtomic<int> barCounter { 0 };
    RelaxedAtomic<int> basicVariationMode { basicVariationA };
    RelaxedAtomic<int> introFillInVariation { variationA };

    // The records that the playing positions name; indices are held to their
    // ranges, so a word written by another thread can never reach outside.
    SimplePattern& playingHost() noexcept;
    PatternVariation& playingNativeVariation() noexcept;
    SimplePattern& playingNativePart() noexcept;

    // The records that the edited positions name, held to their ranges likewise.
    SimplePattern& editedHost() noexcept;
    ExtendedPattern& editedNative() noexcept;
    PatternVariation& editedNativeVariation() noexcept;
    SimplePattern& editedPattern() noexcept;

private:
    // The native position a block saw last, compared in the next one: audio thread only.
    PlayPosition savedPlayPosition;

    static SimplePattern& partOf(PatternVariation& variation, int part) noexcept;
    static PatternVariation& variationOf(ExtendedPattern& pattern, int variation) noexcept;
    void playStep(const SimplePattern& pattern, int step, PatternType type, bool flamPass);
    bool editsHostPattern() const;
    void shiftTrack(int track, int count);
    static void writeStep(SimplePattern& pattern, int track, int step, StepState state) noexcept;

    JUCE_DECLARE_NON_COPYABLE(TalvorenSeq)
};
