#pragma once

#include "sequencer/DrumMachineSeq.h"
#include "tests/framework/TestPlugin.h"

#include <thread>
#include <vector>

// The product's identity: name "Talvoren", prefix "TV".
class PrefixedPlugin : public TestPlugin
{
public:
    juce::String getProductPrefix() const override { return "TV"; }
};

// The processor side of a sequencer, recording what the sequencer asks of it.
class TestOwner : public SequencerOwner
{
public:
    const BasePlugin& getPlugin() const override { return plugin; }
    int getNumTracks() const override { return 18; }
    bool isHostModeOn() const override { return hostMode; }
    void updateStepStates() override { ++stepStateUpdates; }
    juce::CriticalSection& getProcessingLock() override { return lock; }
    juce::CriticalSection& getStateLock() override { return stateLock; }
    void triggerInstrument(int, float) override {}
    void triggerAccented(int, bool, bool) override {}
    double getBaseTriggerLevel() const override { return 0.0; }
    double getStepAccentLevel() const override { return 0.0; }
    double getAccentTrackLevel() const override { return 0.0; }
    double getAccentLevel() const override { return 0.0; }

    // Whether another thread could take the processing lock now.
    // Whether another thread could take the state lock, under which loads
    // read their records.
    bool lockIsFree()
    {
        bool free = false;
        // The attempt needs a thread of its own because juce::CriticalSection is re-entrant: tried
        // from the thread that already holds it, tryEnter would succeed and the lock would look
        // free.
        std::thread other([this, &free] {
            free = stateLock.tryEnter();
            if (free)
                stateLock.exit();
        });
        // The join must come before free is read and goes out of scope, as the other thread writes
        // to it by reference.
        other.join();
        return free;
    }

    PrefixedPlugin plugin;
    juce::CriticalSection lock;
    juce::CriticalSection stateLock;
    bool hostMode = false;
    int stepStateUpdates = 0;
};

// A sequencer with 96 host and 16 native patterns (16 generic ones without
// host mode) that records the calls the base makes.
class RecordingSeq : public DrumMachineSeq
{
public:
    static constexpr int numHost = 96;
    static constexpr int numOther = 16;

    struct Read
    {
        int index;
        PatternType type;
        // Stays false when checkLock is off, so false alone does not show that the lock was free.
        bool underLock;
    };

    struct Recorded
    {
        int track;
        StepState state;
        PatternType type;
    };

    explicit RecordingSeq(TestOwner& o, bool hostModeSupported = true)
        : DrumMachineSeq(o), testOwner(o), withHostMode(hostModeSupported)
    {
    }

    bool supportsHostMode() override { return withHostMode; }

    int getNumExtraPatternFileExtensions(PatternType type) override { return type == patterntype::generic ? 0 : 1; }
    juce::String getExtraPatternFileExtension(int, PatternType type) override
    {
        return type == patterntype::host ? ".tsp" : ".tep";
    }
    int getNumExtraPatternBankFileExtensions(PatternType type) override { return type == patterntype::generic ? 0 : 1; }
    juce::String getExtraPatternBankFileExtension(int, PatternType type) override
    {
        return type == patterntype::host ? ".tsb" : ".teb";
    }

    // Native and generic patterns share the same 16 slots in otherPatterns, so writing index 3 as
    // one type changes index 3 of the other.
    int getNumPatterns(PatternType type) override { return type == patterntype::host ? numHost : numOther; }
    int getEditedPatternIndex() override { return editedIndex; }

    void readPattern(const juce::XmlElement& element, int index, PatternType type) override
    {
        // An element that isPatternDocument turns down leaves no log entry and no changed pattern.
        if (!isPatternDocument(element, type))
            return;
        // checkLock is tested first, so the extra thread of lockIsFree is started only in tests
        // that ask for it.
        reads.push_back({ index, type, checkLock && !testOwner.lockIsFree() });
        if (type == patterntype::host)
            hostPatterns[index].readXml(element);
        else
            otherPatterns[index].readXml(element);
    }

    std::unique_ptr<juce::XmlElement> createPatternXml(int index, PatternType type) override
    {
        // Lets a test pick one pattern that yields no XML; the default of -1 matches no real
        // index.
        if (index == nullPatternIndex)
            return nullptr;
        auto element = DrumMachineSeq::createPatternXml(index, type);
        if (type == patterntype::host)
            hostPatterns[index].writeXml(*element);
        else
            otherPatterns[index].writeXml(*element);
        return element;
    }

    juce::String getPatternName(int index, PatternType type) override
    {
        return type == patterntype::host ? hostPatterns[index].name : otherPatterns[index].name;
    }

    void setPatternName(int index, const juce::String& name, PatternType type) override
    {
        (type == patterntype::host ? hostPatterns[index].name : otherPatterns[index].name) = name;
    }

    void recordStep(int track, StepState state, PatternType type) override
    {
        recorded.push_back({ track, state, type });
    }

    void backupPattern(SimplePattern* p) override { backup.copyFrom(*p); }
    // Brings back one track and leaves the others as they are now, although backupPattern copied
    // the whole pattern.
    void restoreTrackFromBackup(SimplePattern* p, int track) override
    {
        for (int s = 0; s < SimplePattern::numSteps; ++s)
            p->setStep(track, s, backup.getStep(track, s));
    }
    // The three step setters write 0, 1 and 3, so a test can tell them apart by reading the step
    // back.
    void clearPatternStep(SimplePattern* p, int track, int step) override { p->setStep(track, step, 0); }
    void setPatternStep(SimplePattern* p, int track, int step) override { p->setStep(track, step, 1); }
    void setPatternStepAccented(SimplePattern* p, int track, int step) override { p->setStep(track, step, 3); }
    // Leaves the pattern untouched; only the call is counted.
    void setPatternStepFlam(SimplePattern*, int, int) override { ++flamCalls; }

    TestOwner& testOwner;
    bool withHostMode;
    bool checkLock = false;
    int editedIndex = 0;
    int nullPatternIndex = -1;
    int flamCalls = 0;
    std::vector<Read> reads;
    std::vector<Recorded> recorded;
    SimplePattern hostPatterns[numHost];
    ExtendedPattern otherPatterns[numOther];
    SimplePattern backup;
};
