#pragma once

#include "framework/HandOver.h"
#include "sequencer/ExtendedPattern.h"
#include "sequencer/MT19937.h"
#include "sequencer/RelaxedAtomic.h"
#include "sequencer/SequencerOwner.h"
#include "sequencer/SequencerTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

// The sequencer as the drum machine processor sees it: the operations through
// which the processor plays, edits and stores patterns, each with a neutral
// default (a plain DrumMachineSeq plays nothing), plus what every sequencer
// shares: pattern kinds, file extensions, pattern and bank documents and
// files, the default banks, the tap hand-over and the randomizer.
class DrumMachineSeq
{
public:
    // Which bank a new instance loads.
    enum DefaultPatternsMode
    {
        factoryPatterns = 0,
        clearPatterns = 1,
        userDefinedPatterns = 2
    };

    explicit DrumMachineSeq(SequencerOwner& owner);
    virtual ~DrumMachineSeq();

    //==========================================================================
    // Operations a product sequencer overrides.
    virtual bool supportsHostMode() { return false; }
    virtual int getNumExtraPatternFileExtensions(PatternType) { return 0; }
    virtual juce::String getExtraPatternFileExtension(int, PatternType) { return {}; }
    virtual juce::String getPatternFileExtension();
    virtual juce::String getPatternFileWildcards();
    virtual int getNumExtraPatternBankFileExtensions(PatternType) { return 0; }
    virtual juce::String getExtraPatternBankFileExtension(int, PatternType) { return {}; }
    virtual juce::String getPatternBankFileExtension();
    virtual juce::String getPatternBankFileWildcards();
    virtual bool isPatternDocument(const juce::XmlElement& element, PatternType type);
    virtual void readPattern(const juce::XmlElement& element, int index, PatternType type);
    virtual std::unique_ptr<juce::XmlElement> createPatternXml(int index, PatternType type);
    virtual bool isPatternBankDocument(const juce::XmlElement& element, PatternType type);

    // Playback, on the audio thread.
    virtual void startHostPattern(int pattern);
    virtual void startNativeSequence();
    virtual void stopHostPattern();
    virtual void stopNativeSequence();
    virtual void playHostStep(bool) {}
    virtual void playNativeStep(bool) {}
    virtual void advanceHostStep() {}
    virtual bool advanceNativeStep() { return false; }
    virtual int getHostPatternIndex() { return 0; }
    virtual int getNativePatternIndex() { return 0; }
    virtual int getHostStep() { return 0; }
    virtual int getNativeStep() { return 0; }
    virtual int getHostPatternLength() { return 16; }
    virtual int getNativePatternLength() { return 16; }
    virtual double getHostPatternTempo() { return 0.0; }
    virtual double getNativePatternTempo() { return 0.0; }
    virtual double getHostPatternShuffle() { return 0.0; }
    virtual double getNativePatternShuffle() { return 0.0; }
    virtual double getHostPatternFlam() { return 0.0; }
    virtual double getNativePatternFlam() { return 0.0; }
    virtual int getHostPatternStepsPerBeat() { return 0; }
    virtual int getNativePatternStepsPerBeat() { return 0; }
    virtual juce::String getHostPatternName() { return {}; }
    virtual juce::String getNativePatternName() { return {}; }
    virtual void saveNativePlayPosition() {}
    virtual bool hasNativePlayPositionChanged() { return false; }
    virtual bool isStepBlinking(int) { return false; }
    virtual StepState getMixedStepState() { return 0; }
    virtual StepState getTapStepState() { return 0; }
    virtual StepState getAccentedTapStepState() { return 0; }
    virtual StepState getFlamTapStepState() { return 0; }

    // Editing.
    virtual int getNumPatterns(PatternType) { return 0; }
    virtual SimplePattern* getEditedPattern() { return nullptr; }
    virtual int getEditedPatternIndex() { return 0; }
    virtual void selectNextEditedPattern() {}
    virtual void selectPreviousEditedPattern() {}
    virtual juce::String getEditedPatternName() { return {}; }
    virtual void setEditedPatternName(const juce::String&) {}
    virtual int getEditedPatternLength() { return 16; }
    virtual void setEditedPatternLength(int) {}
    virtual double getEditedPatternFlam() { return 0.5; }
    virtual void setEditedPatternFlam(double) {}
    virtual double getEditedPatternShuffle() { return 0.0; }
    virtual void setEditedPatternShuffle(double) {}
    virtual double getEditedPatternTempo() { return 120.0; }
    virtual void setEditedPatternTempo(double) {}
    virtual int getEditedPatternStepsPerBeat() { return 0; }
    virtual void setEditedPatternStepsPerBeat(int) {}
    virtual void shiftTrackLeft(int, int) {}
    virtual void shiftTrackRight(int, int) {}
    virtual StepState getEditedStep(int, int) { return -1; }
    virtual void setEditedStep(int, int, StepState) {}
    virtual void cycleEditedStep(int, int, bool) {}
    virtual StepState getNextStepState(StepState, bool) { return 0; }
    virtual void clearTrack(int) {}
    virtual void clearAllTracks() {}
    virtual void copyTrack(int) {}
    virtual void copyPattern() {}
    virtual void pasteTrack(int, int) {}
    virtual void pastePattern() {}
    virtual bool isEditingPlayingHostPattern() { return false; }
    virtual bool isEditingPlayingNativePart() { return false; }
    virtual bool followPlayingHostPattern() { return false; }
    virtual bool followPlayingNativePart() { return false; }
    virtual bool selectStartPatternForEditing() { return false; }
    virtual juce::String getPatternName(int, PatternType) { return {}; }
    virtual void setPatternName(int, const juce::String&, PatternType) {}
    virtual void readEditionState(const juce::XmlElement&) {}
    virtual std::unique_ptr<juce::XmlElement> createEditionState();

    // The randomizer's and the tap recorder's way into the patterns.
    virtual void backupPattern(SimplePattern*) {}
    virtual void restoreTrackFromBackup(SimplePattern*, int) {}
    virtual void clearPatternStep(SimplePattern*, int, int) {}
    virtual void setPatternStep(SimplePattern*, int, int) {}
    virtual void setPatternStepAccented(SimplePattern*, int, int) {}
    virtual void setPatternStepFlam(SimplePattern*, int, int) {}
    virtual void recordStep(int, StepState, PatternType) {}

    //==========================================================================
    // Pattern kinds: host patterns while the processor's host mode is on,
    // native ones otherwise; generic for a sequencer without host patterns.
    PatternType getCurrentPatternType();

    // ".<prefix>ptr" / ".<prefix>ptrb" lower-cased, then "N", "H" or nothing.
    juce::String getPatternFileExtensionForType(PatternType type) const;
    juce::String getPatternBankFileExtensionForType(PatternType type) const;
    juce::String getPatternFileWildcardsForType(PatternType type);
    juce::String getPatternBankFileWildcardsForType(PatternType type);
    juce::String getPatternFileWildcard();
    juce::String getPatternBankFileWildcard();

    // Banks: the patterns go into consecutive slots; other children take none.
    // False, with nothing changed, for a document that is no bank of the type.
    bool readPatternBank(const juce::XmlElement& element, PatternType type);
    void readPatternBankOfCurrentType(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createPatternBankXml(PatternType type);

    // The host chunk's section.
    static bool isPatternsStateElement(const juce::XmlElement& element);
    void readPatternsState(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createPatternsState();

    // The user settings' choice of default banks.
    static bool isDMSeqResElement(const juce::XmlElement& element);
    void readDMSeqRes(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createDMSeqRes();

    void setUserDefinedHostPatternsFile(const juce::File& file);
    void setUserDefinedNativePatternsFile(const juce::File& file);
    void setUserDefinedPatternsFile(const juce::File& file);
    juce::String getUserDefinedHostPatternsFile() const { return userDefinedHostPatternsFile; }
    juce::String getUserDefinedNativePatternsFile() const { return userDefinedNativePatternsFile; }
    juce::String getUserDefinedPatternsFile() const { return userDefinedPatternsFile; }

    static bool isDMSeqEditionStateElement(const juce::XmlElement& element);

    // Files hold the document alone. The loaders answer whether they read a
    // pattern: a file that is missing, does not parse or holds patterns of
    // the other kind changes nothing.
    bool loadPatternFile(const juce::File& file);
    // Whether the file was written.
    bool savePatternFile(const juce::File& file);
    bool loadPatternBankFile(const juce::File& file);
    bool savePatternBankFile(const juce::File& file);
    bool loadPatternBankFromFile(const juce::File& file, PatternType type);
    bool loadPatternBankResource(const juce::String& name, PatternType type);

    // Names the patterns "Pattern 1", "Pattern 2"... and loads the default
    // banks; once, after the user settings were read.
    void initialisePatterns();

    // Records the taps deferred to the next step of this type.
    void flushRecordedSteps(PatternType type);

    //==========================================================================
    // Randomizer, on the message thread.
    void resetRandomizer();
    void acceptRandomization();
    void undoRandomization();
    // selectedTracks holds numTracks entries.
    void nextRandomization(const bool* selectedTracks, bool flamMode);
    void previousRandomization(const bool* selectedTracks, bool flamMode);
    void randomize(const bool* selectedTracks, bool flamMode);

    // True when the shown randomization hides this step of the pattern: its
    // track is randomized and the track's threshold is not above the step's rank.
    bool isHiddenByRandomizer(const SimplePattern* pattern, int track, int step) const noexcept;

    //==========================================================================
    int defaultHostPatterns = factoryPatterns;
    int defaultNativePatterns = factoryPatterns;
    int defaultPatterns = factoryPatterns;
    juce::String userDefinedHostPatternsFile;
    juce::String userDefinedNativePatternsFile;
    juce::String userDefinedPatternsFile;
    RelaxedAtomic<bool> hostPlaying { false };
    RelaxedAtomic<bool> nativePlaying { false };

    // The randomizer's seeds, message thread only: the shown one and the ones
    // before it, which Previous goes back to.
    int getCurrentSeed() const noexcept { return currentSeed; }
    const std::vector<int>& getSeedHistory() const noexcept { return seedHistory; }
    void setSeedHistory(std::vector<int> seeds) { seedHistory = std::move(seeds); }

    // The randomizer's state that the audio thread reads when it plays a
    // step; written on the message thread, each value a relaxed atomic.
    // Tracks and steps outside the ranges read as 0 and are not written.
    SimplePattern* getRandomizerTarget() const noexcept { return randomizerTarget.get(); }
    void setRandomizerTarget(SimplePattern* pattern) noexcept { randomizerTarget = pattern; }
    bool isRandomized() const noexcept { return randomized.get(); }
    void setRandomized(bool shown) noexcept { randomized = shown; }
    bool isTrackRandomized(int track) const noexcept
    {
        return isTrackIndex(track) && randomizeTrack[(size_t) track].get();
    }
    void setTrackRandomized(int track, bool on) noexcept
    {
        if (isTrackIndex(track))
            randomizeTrack[(size_t) track] = on;
    }
    float getRandomThreshold(int track) const noexcept
    {
        return isTrackIndex(track) ? randomThreshold[(size_t) track].get() : 0.0f;
    }
    void setRandomThreshold(int track, float threshold) noexcept
    {
        if (isTrackIndex(track))
            randomThreshold[(size_t) track] = threshold;
    }
    float getStepRank(int track, int step) const noexcept
    {
        if (!isTrackIndex(track) || !SimplePattern::isStep(step))
            return 0.0f;
        return stepRank[(size_t) track][(size_t) step].get();
    }
    void setStepRank(int track, int step, float rank) noexcept
    {
        if (isTrackIndex(track) && SimplePattern::isStep(step))
            stepRank[(size_t) track][(size_t) step] = rank;
    }
    std::array<float, SimplePattern::numSteps> getStepRanks(int track) const noexcept
    {
        std::array<float, SimplePattern::numSteps> ranks {};
        for (int s = 0; s < SimplePattern::numSteps; ++s)
            ranks[(size_t) s] = getStepRank(track, s);
        return ranks;
    }

    // Taps the block took from the front panel (DrumMachine::handOverTap),
    // kept here while their recording waits for the next step: audio thread
    // only, written and read inside blocks.
    StepState getRecordedStep(int track) const noexcept
    {
        return isTrackIndex(track) ? recordedSteps[(size_t) track].get() : 0;
    }
    void setRecordedStep(int track, StepState state) noexcept
    {
        if (isTrackIndex(track))
            recordedSteps[(size_t) track] = state;
    }
    // The taps wait for the next step of this type (flushRecordedSteps).
    void deferRecording(PatternType type) noexcept
    {
        recordDeferred = true;
        deferredRecordType = type;
    }
    bool isRecordingDeferred() const noexcept { return recordDeferred.get(); }

    SequencerOwner* const owner;
    const int numTracks;

    // An edit of records the audio thread plays: whole under the state lock,
    // so saves and loads never see half of it, and under the processing lock,
    // so a block never plays half of it. For changes of microseconds only.
    class EditSection
    {
    public:
        explicit EditSection(SequencerOwner& o) : state(o.getStateLock()), processing(o.getProcessingLock()) {}

    private:
        const juce::ScopedLock state;
        const HandOver processing;
    };

protected:
    bool isRankHidden(int track, int step) const noexcept;

private:
    bool isTrackIndex(int track) const noexcept { return track >= 0 && track < numTracks; }

    RelaxedAtomic<SimplePattern*> randomizerTarget { nullptr };
    RelaxedAtomic<bool> randomized { false };
    std::vector<RelaxedAtomic<bool>> randomizeTrack;
    std::vector<RelaxedAtomic<float>> randomThreshold;
    std::vector<std::array<RelaxedAtomic<float>, SimplePattern::numSteps>> stepRank;
    std::vector<RelaxedAtomic<StepState>> recordedSteps;
    RelaxedAtomic<bool> recordDeferred { false };
    RelaxedAtomic<PatternType> deferredRecordType { patterntype::native };

    // The randomizer's draws, on the message thread only.
    MT19937 random;
    std::vector<int> seedHistory;
    int currentSeed = 0;
    std::vector<int> stepOrder;

    void setUserDefinedFile(juce::String& path, int& mode, const juce::File& file);
    void loadDefaultBank(int mode, const juce::String& userFile, PatternType type);
    void namePatterns(PatternType type);

    // A load replaces what a shown randomization and its backup refer to: the
    // randomization is undone before it, and the backup taken again after it,
    // so a later accept or undo never writes the old pattern into the new one.
    bool endRandomizationBeforeLoad();
    void backUpAfterLoad(bool randomizationEnded);
    void readPatternBankEntries(const juce::XmlElement& element, PatternType type);

    JUCE_DECLARE_NON_COPYABLE(DrumMachineSeq)
};
