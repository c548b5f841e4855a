#pragma once

#include "drummachine/DrumMachineIds.h"

#include "drummachine/DrumMap.h"
#include "drummachine/MidiEventQueue.h"
#include "engine/DrumMachineCore.h"
#include "engine/InstrumentNames.h"
#include "framework/BasePluginOldStyle.h"
#include "sequencer/Clock.h"
#include "sequencer/DrumMachineSeq.h"
#include "sequencer/RelaxedAtomic.h"
#include "sequencer/SequencerOwner.h"
#include "sequencer/ShuffledClock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// The drum machine's audio processor: one loop over each block in which MIDI
// events, clock steps, second passes and taps land on their exact samples
// while the voices are rendered in runs between them; the drum map, the
// output routing, triggering with mute and solo, and MIDI echo.
//
// Threads: the block runs on the audio thread under the callback lock. The
// modes, requests, mute, solo, routing and accent level are written on other
// threads as single relaxed atomics; the block reads the modes once at its
// start. Documents (drum map, output settings, patterns) are parsed without
// the callback lock and applied under it.
class DrumMachine : public BasePluginOldStyle, public SequencerOwner
{
public:
    enum HostPlayDetection
    {
        byTransportChange = 0,
        byLowestCNoteOn = 1
    };

    enum DefaultDrumMapMode
    {
        factoryMapping = 0,
        userDefinedDrumMap = 1
    };

    enum TransportRequest
    {
        noRequest = 0,
        startRequest = 1,
        stopRequest = 2
    };

    static constexpr int maxOutputChannels = 32;

    DrumMachine(int numPresetParameters, int numOtherHostParameters);
    ~DrumMachine() override;

    //==========================================================================
    // AudioProcessor
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // The drum machine keeps one way of changing presets: no setting for it.
    bool hasPresetChangingSetting() const override { return false; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    int getMaxNumInputChannels() const override { return 0; }
    int getMaxNumOutputChannels() const override;
    const juce::String getInputChannelName(int) const override { return {}; }
    const juce::String getOutputChannelName(int channel) const override;
    bool isInputChannelStereoPair(int) const override { return false; }
    bool isOutputChannelStereoPair(int channel) const override;
    juce::String getMidiKeyName(int key) const override;

    // Start-up, the parameter listener, parameter texts and front-panel events
    void initialise() override;
    void parameterChanged(Parameter* p) override;
    juce::String getParameterTextById(int id) override;
    // Reads back each text getParameterTextById shows: "On" and "Off", and
    // percentages such as "20%".
    bool setParameterTextById(int id, const juce::String& text) override;
    void handleEvent(int eventId) override;

    // Documents
    void readPluginState(const juce::XmlElement& element) override;
    std::unique_ptr<juce::XmlElement> createPluginState() override;
    void readUserSettings(const juce::XmlElement& element) override;
    std::unique_ptr<juce::XmlElement> createUserSettings() override;
    void readResourcesSettings(const juce::XmlElement& element) override;
    std::unique_ptr<juce::XmlElement> createResourcesSettings() override;
    bool isInternalSequencerElement(const juce::XmlElement& element) const;
    void readInternalSequencerDefaults(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createInternalSequencerDefaults() const;
    void readInternalSequencerState(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createInternalSequencerState();

    //==========================================================================
    // Operations this class adds, in this order.
    virtual int getNumLegacyDrumMapExtensions() const { return 0; }
    virtual juce::String getLegacyDrumMapExtension(int) const { return {}; }
    virtual int getNumOutputs() const = 0;
    virtual DrumMachineCore* createCore() { return nullptr; }
    virtual DrumMachineSeq* createSequencer() { return nullptr; }
    double getBaseTriggerLevel() const override { return 0.0; }
    double getStepAccentLevel() const override { return 0.0; }
    double getAccentTrackLevel() const override { return 0.0; }
    // The front panel's updaters publish the modes and the shown pattern into
    // the state parameters. They run on the message thread or on the thread
    // that restores a state, never inside a block: the block asks for
    // updateStepStates and updatePatternStates through requestStepStates and
    // requestPatternStates, which a message-thread poll carries out.
    virtual void updateInternalSequencerState();
    virtual void updateInternalSyncState();
    virtual void updateHostModeState();
    virtual void updateNoteOffState();
    virtual void updateWriteModeState();
    virtual void updateAutoFollowState();
    virtual void updateLengthModeState();
    void updateStepStates() override;
    virtual void updatePatternStates();
    virtual void stepStatesHook1() {}
    virtual void stepStatesHook2() {}
    virtual void updateStepBlinkingStates();

    //==========================================================================
    // SequencerOwner
    const BasePlugin& getPlugin() const override { return *this; }
    int getNumTracks() const override { return numTracks; }
    bool isHostModeOn() const override { return hostModeOn.get(); }
    juce::CriticalSection& getProcessingLock() override
    {
        return const_cast<juce::CriticalSection&>(getCallbackLock());
    }
    juce::CriticalSection& getStateLock() override { return BasePlugin::getStateLock(); }
    double getAccentLevel() const override { return accentLevel.get(); }
    void requestStepStates() override;
    void randomizationEnded() override;

    //==========================================================================
    // Front-panel modes. The switches and the terms built on the mode fields.
    void setInternalSequencerOn(bool on);
    void setHostMode(bool on);
    void setRandomizerOn(bool on);
    void setTapModeOn(bool on);
    void toggleFlamMode();
    int getPlayingStep();

    bool isEditMode() const;
    bool isNativePlayMode() const;
    bool isNativeReady() const;
    bool isAutoFollowActive() const;
    bool isRandomizerActive() const;
    bool isRandomizerFilled() const;
    bool isLengthModeActive() const;
    bool isFlamModeActive() const;

    void updateTapModeState();
    void updateRandomizerStates();
    void updateRandomizerFillStates();
    void updateRandomizerTrackStates();
    void updateRandomizerSelectionStates();
    void updateSelectionState(int track);
    void updateSelectionStates();
    void updatePatternNumberState();
    void updatePatternNameState();
    void updateStepLengthStates();
    void updateTempoState();
    void updateScaleStates();

    // Any thread: the updaters run on the message thread at its next poll.
    void requestPatternStates();

    // Front-panel editing of the sequencer's edited pattern.
    void selectInstrument(int track);
    void nextRandomization();
    void previousRandomization();
    void restartRandomizer();
    void copySelectedTracks();
    void pasteTracks();
    void clearClipboard();
    void pressStep(int step);
    void tap();
    void tapAccented();
    void tapFlam();

    //==========================================================================
    // Triggering, mute, solo and echo
    void updateEnabledInstruments();
    void triggerInstrument(int index, float level) override;
    void triggerAccented(int instrument, bool stepAccented, bool accentTrackOn) override;
    void sendNoteOnEcho(int instrument, float level);
    void sendNoteOffEcho(int instrument);
    void applyPendingTaps();

    // Any thread: hands a tap (the step state for every track that `tracks`
    // marks) to the next sample a block processes. The taps not yet taken
    // live in one word that the block takes whole by exchange; a new tap is
    // merged into it track by track, so no tap is lost or seen half written.
    void handOverTap(const std::array<bool, ::numTracks>& tracks, StepState state);
    bool isTapPending() const { return pendingTaps.load(std::memory_order_relaxed) != 0; }
    StepState getPendingTapState(int track) const;

    // MIDI input: one message, on the audio thread inside the block.
    void handleMidiMessage(const juce::MidiMessage& message);
    // The events the queue carries into later blocks.
    int getNumQueuedMidiEvents() const { return midiQueue.getNumEvents(); }

    // Echo notes a block hands to the host at most; further note-ons are
    // dropped, always leaving room for the note-offs that close the open ones.
    static constexpr int maxEchoEvents = 4096;

    // The MIDI keys that start host patterns, one pattern per key.
    static constexpr int firstHostPatternKey = 12;
    static constexpr int lastHostPatternKey = 107;

    //==========================================================================
    // Drum map
    void resetDrumMap();
    bool isDrumMapElement(const juce::XmlElement& element) const;
    // False, with the map unchanged, for a document that is no drum map.
    bool readDrumMap(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createDrumMapXml() const;
    bool loadDrumMapFile(const juce::File& file);
    bool saveDrumMapFile(const juce::File& file) const;
    bool loadDrumMapResource(const juce::String& resourceName);
    juce::String getDrumMapFileExtension() const;
    juce::String getDrumMapFileWildcard() const;
    juce::String getDrumMapFileWildcards() const;
    bool isDrumMapResourceElement(const juce::XmlElement& element) const;
    void readDrumMapResource(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createDrumMapResource() const;
    void setUserDefinedDrumMapFile(const juce::String& path);
    juce::String getUserDefinedDrumMapFile() const;
    juce::String getMidiKeyInstrumentName(int key) const;
    int getDrumMapEntry(int key) const { return drumMap.getInstrument(key); }
    juce::String getDrumMapName() const;

    //==========================================================================
    // Output routing and output settings
    void resetOutputAssignments();
    void resetDefaultOutputAssignments();
    void applyDefaultOutputAssignments();
    void readAudioOutputSettings(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createAudioOutputSettings() const;
    void readDefaultAudioOutputSettings(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createDefaultAudioOutputSettings() const;
    void readTriggerOut(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createTriggerOut() const;
    void readOutAssignations(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createOutAssignations() const;
    void readDefaultOutAssignations(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createDefaultOutAssignations() const;
    void readOutCharacteristics(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createOutCharacteristics() const;

    DrumMachineCore* getCore() const { return core.get(); }
    DrumMachineSeq* getSequencer() const { return sequencer.get(); }

    //==========================================================================
    // State the audio thread shares with the editor, the documents and the
    // host's threads. Each value is a single relaxed atomic behind these
    // accessors: any thread may read or write one, and the block reads the
    // modes once at its start. The mode setters store the value alone; the
    // front-panel switches above (setInternalSequencerOn, setHostMode...) add
    // what a musician's switch does on top.
    const int numInstruments = ::numInstruments;
    const int numTracks = ::numTracks;

    bool isInternalSequencerOn() const noexcept { return internalSequencerOn.get(); }
    // The mode alone: no echo notes closed, no state published.
    void storeInternalSequencerOn(bool on) noexcept { internalSequencerOn = on; }
    bool isInternalSyncOn() const noexcept { return internalSyncOn.get(); }
    void setInternalSyncOn(bool on) noexcept { internalSyncOn = on; }
    // The mode alone: no clipboard cleared, no state published (isHostModeOn above).
    void storeHostModeOn(bool on) noexcept { hostModeOn = on; }
    bool isNoteOffModeOn() const noexcept { return noteOffModeOn.get(); }
    void setNoteOffModeOn(bool on) noexcept { noteOffModeOn = on; }
    int getHostPlayDetection() const noexcept { return hostPlayDetection.get(); }
    void setHostPlayDetection(int detection) noexcept { hostPlayDetection = detection; }
    bool isPatternWriteModeOn() const noexcept { return patternWriteModeOn.get(); }
    void setPatternWriteModeOn(bool on) noexcept { patternWriteModeOn = on; }
    bool isAutoFollowOn() const noexcept { return autoFollowOn.get(); }
    void setAutoFollowOn(bool on) noexcept { autoFollowOn = on; }
    bool isLengthModeOn() const noexcept { return lengthModeOn.get(); }
    void setLengthModeOn(bool on) noexcept { lengthModeOn = on; }
    bool isRandomizerOn() const noexcept { return randomizerOn.get(); }
    int getRandomizerTrack() const noexcept { return randomizerTrack.get(); }
    bool isTapModeOn() const noexcept { return tapModeOn.get(); }
    bool isFlamModeOn() const noexcept { return flamModeOn.get(); }

    // The modes a new instance starts with, from the user settings.
    bool isDefaultInternalSequencerOn() const noexcept { return defaultInternalSequencerOn.get(); }
    void setDefaultInternalSequencerOn(bool on) noexcept { defaultInternalSequencerOn = on; }
    bool isDefaultInternalSyncOn() const noexcept { return defaultInternalSyncOn.get(); }
    void setDefaultInternalSyncOn(bool on) noexcept { defaultInternalSyncOn = on; }
    bool isDefaultHostModeOn() const noexcept { return defaultHostModeOn.get(); }
    void setDefaultHostModeOn(bool on) noexcept { defaultHostModeOn = on; }
    bool isDefaultNoteOffModeOn() const noexcept { return defaultNoteOffModeOn.get(); }
    void setDefaultNoteOffModeOn(bool on) noexcept { defaultNoteOffModeOn = on; }
    int getDefaultDrumMapMode() const noexcept { return defaultDrumMapMode.get(); }
    void setDefaultDrumMapMode(int mode) noexcept { defaultDrumMapMode = mode; }

    // Mute and solo, and the instruments they leave sounding; false outside the range.
    bool isMuted(int instrument) const noexcept
    {
        return isInstrument(instrument) && muted[(size_t) instrument].get() != 0;
    }
    bool isInstrumentEnabled(int instrument) const noexcept
    {
        return isInstrument(instrument) && enabled[(size_t) instrument].get() != 0;
    }

    // Routing: 1 for mono outputs, 0 for stereo pairs; output numbers count from 1.
    int getOutputsMono() const noexcept { return outputsMono.get(); }
    void setOutputsMono(int mono) noexcept { outputsMono = mono; }
    int getDefaultOutputsMono() const noexcept { return defaultOutputsMono.get(); }
    void setDefaultOutputsMono(int mono) noexcept { defaultOutputsMono = mono; }
    // 0 outside the range.
    int getOutputNumber(int instrument) const noexcept
    {
        return isInstrument(instrument) ? outputNumbers[(size_t) instrument].get() : 0;
    }
    int getDefaultOutputNumber(int instrument) const noexcept
    {
        return isInstrument(instrument) ? defaultOutputNumbers[(size_t) instrument].get() : 0;
    }
    // Ignored outside the range.
    void setDefaultOutputNumber(int instrument, int number) noexcept
    {
        if (isInstrument(instrument))
            defaultOutputNumbers[(size_t) instrument] = number;
    }
    int getTriggerOutputNumber() const noexcept { return triggerOutputNumber.get(); }
    void setTriggerOutputNumber(int number) noexcept { triggerOutputNumber = number; }

    // A track's trigger light: raised by the block, taken by the editor by
    // exchange, so no trigger between two looks at it is lost.
    void raiseActivityFlag(int track) noexcept
    {
        if (isTrack(track))
            activityFlags[(size_t) track].exchange(1);
    }
    int takeActivityFlag(int track) noexcept { return isTrack(track) ? activityFlags[(size_t) track].exchange(0) : 0; }
    int getActivityFlag(int track) const noexcept { return isTrack(track) ? activityFlags[(size_t) track].load() : 0; }

    // The native sequence's start and stop: any thread asks, the block takes
    // the request by exchange (so one made meanwhile stays) and keeps the
    // state it carried out.
    void requestTransport(int request) noexcept { transportRequest = request; }
    int getTransportRequest() const noexcept { return transportRequest.load(); }
    int getTransportState() const noexcept { return transportState.get(); }
    // The block's own; set from outside only to stage a state before a block.
    void setTransportState(int state) noexcept { transportState = state; }

    // The front panel's selection and clipboard, read by the tests.
    const std::array<bool, ::numTracks>& getSelectedTracks() const noexcept { return selectedTracks; }
    bool hasTracksInClipboard() const noexcept { return tracksInClipboard; }
    bool hasPatternInClipboard() const noexcept { return patternInClipboard; }

    // The clocks are the block's: only it starts, stops and ticks them.
    // Other threads read them; the message thread listens to the two step
    // clocks (the aux clocks time the second passes inside the block).
    const ShuffledClock& getHostClock() const noexcept { return hostClock; }
    const ShuffledClock& getNativeClock() const noexcept { return nativeClock; }
    // Message thread: a listener hears both step clocks, once each.
    void addClockListener(Clock::Listener* listener)
    {
        hostClock.addListener(listener);
        nativeClock.addListener(listener);
    }
    void removeClockListener(Clock::Listener* listener)
    {
        hostClock.removeListener(listener);
        nativeClock.removeListener(listener);
    }

    // What the block keeps from one block to the next, read by the tests.
    bool isNativeStartedByKey() const noexcept { return nativeStartedByKey; }
    int getHostPatternKeyCount() const noexcept { return hostPatternKeyCount; }

    static const juce::String hostClockName;
    static const juce::String nativeClockName;

protected:
    // The front panel's selection and clipboard: changed by its events, on
    // the message thread only.
    std::array<bool, ::numTracks> selectedTracks {};
    bool tracksInClipboard = false;
    bool patternInClipboard = false;
    std::array<bool, ::numTracks> clipboardTracks {};
    int numClipboardTracks = 0;

    // True on the message thread outside a block: the front panel's lights
    // may be written now; elsewhere they are requested for later.
    bool mayPublishNow() const;
    std::unique_ptr<DrumMachineCore> core;
    std::unique_ptr<DrumMachineSeq> sequencer;

private:
    static bool isInstrument(int index) noexcept { return index >= 0 && index < ::numInstruments; }
    static bool isTrack(int index) noexcept { return index >= 0 && index < ::numTracks; }

    // Shared with the other threads through the accessors above.
    RelaxedAtomic<int> defaultDrumMapMode { factoryMapping };
    std::array<RelaxedAtomic<int>, ::numInstruments> muted {};
    std::array<RelaxedAtomic<int>, ::numInstruments> soloed {};
    std::array<RelaxedAtomic<int>, ::numInstruments> enabled {};
    RelaxedAtomic<int> defaultOutputsMono { 0 };
    RelaxedAtomic<int> outputsMono { 0 };
    std::array<RelaxedAtomic<int>, ::numInstruments> outputNumbers {};
    std::array<RelaxedAtomic<int>, ::numInstruments> defaultOutputNumbers {};
    RelaxedAtomic<int> triggerOutputNumber { 1 };
    std::array<std::atomic<int>, ::numTracks> activityFlags {};
    RelaxedAtomic<double> accentLevel { 0.5 };

    RelaxedAtomic<bool> defaultInternalSequencerOn { true };
    RelaxedAtomic<bool> defaultInternalSyncOn { true };
    RelaxedAtomic<bool> defaultHostModeOn { false };
    RelaxedAtomic<bool> defaultNoteOffModeOn { false };
    RelaxedAtomic<bool> internalSequencerOn { false };
    RelaxedAtomic<bool> internalSyncOn { false };
    RelaxedAtomic<bool> hostModeOn { false };
    RelaxedAtomic<bool> noteOffModeOn { false };
    RelaxedAtomic<int> hostPlayDetection { byTransportChange };
    RelaxedAtomic<bool> patternWriteModeOn { false };
    RelaxedAtomic<bool> autoFollowOn { false };
    RelaxedAtomic<bool> randomizerOn { false };
    RelaxedAtomic<int> randomizerTrack { 0 };
    RelaxedAtomic<bool> lengthModeOn { false };
    RelaxedAtomic<bool> tapModeOn { false };
    RelaxedAtomic<bool> flamModeOn { false };

    RelaxedAtomic<int> transportState { noRequest };
    std::atomic<int> transportRequest { noRequest };

    ShuffledClock hostClock;
    ShuffledClock nativeClock;
    Clock nativeAuxClock;
    Clock hostAuxClock;

    // The block's own state, touched by the audio thread alone (and by
    // prepareToPlay under the callback lock).
    double sampleRate = 0.0;
    // Prepared with a rate the voices refuse: every block is silent until a usable one.
    bool sampleRateRefused = false;
    bool hostWasPlaying = false;
    // The host played on through a suspension or All Notes Off: the next
    // block's host start joins its transport.
    bool rejoinHost = false;
    bool nativeStartedByKey = false;
    int hostPatternKeyCount = 0;

    // Carries the block's requests for the front panel to the message thread.
    class FrontPanelUpdater : public PolledAsyncUpdater
    {
    public:
        explicit FrontPanelUpdater(DrumMachine& owner) : drumMachine(owner) {}
        void handleAsyncUpdate() override { drumMachine.handleFrontPanelRequests(); }

    private:
        DrumMachine& drumMachine;
    };

    enum FrontPanelRequest
    {
        stepStatesRequest = 1,
        patternStatesRequest = 2,
        playStateRequest = 4
    };

    void raiseFrontPanelRequest(int request) noexcept;
    void handleFrontPanelRequests();
    void publishPlayState();
    void setState(int id, bool on);
    void closeEchoNotes() noexcept;
    void selectTrackFromPanel(int track);
    void endRandomizationStep();
    void keepRandomizerOnShownPattern();
    void addStateParameters();
    void addFrontPanelEvents();
    bool handleInstrumentEvent(int eventId);
    bool handleSequencerEvent(int eventId);

    // The modes of one block, read once at its start.
    struct BlockModes
    {
        bool sequencerOn = false;
        bool syncOn = false;
        bool hostMode = false;
        bool writeMode = false;
        bool autoFollow = false;
        bool lengthMode = false;
        bool randomizer = false;
        bool tapMode = false;
        int detection = byTransportChange;
    };

    // The block's stages, in their order. The host's transport and the
    // requests answer whether they stopped a sequence whose echo notes close.
    BlockModes readBlockModes() const noexcept;
    bool followHostTransport(BlockModes modes);
    bool takeHostPlayChange(bool hostPlaying, int detection);
    void followHostTempoAndPosition(const juce::AudioPlayHead::PositionInfo& position, int detection);
    bool takeTransportRequest(BlockModes modes);
    void prepareOutputs(juce::AudioBuffer<float>& buffer);
    // Queues the MIDI input and begins the output; the note-offs it wrote.
    int beginBlockMidi(juce::MidiBuffer& midi, bool closeEchoes);
    void setRunningClocksToPatterns(bool syncOn);
    void runSampleLoop(int numSamples, BlockModes modes);
    void handMidiOut(juce::MidiBuffer& midi, int numSamples, int numSwitchNoteOffs, bool sequencerOn);
    // The edited pattern follows the playing one where the modes ask for it;
    // the pattern states are requested when it did or the play position moved.
    void publishBlockPlayState(BlockModes modes);

    // The halves of the sequencer: host patterns and the native sequence,
    // each with a step clock and an aux clock for the second passes.
    ShuffledClock& stepClock(PatternType type) noexcept { return type == patterntype::host ? hostClock : nativeClock; }
    Clock& auxClock(PatternType type) noexcept { return type == patterntype::host ? hostAuxClock : nativeAuxClock; }
    // The step clock takes its pattern's shuffle and steps per beat, and its tempo when synced.
    void setClockToPattern(PatternType type, bool syncOn);
    // The aux clock takes its step clock's tempo and steps per beat.
    void syncAuxClock(PatternType type);
    // Calls fn on every clock, always in this order.
    template <typename Fn>
    void forEachClock(Fn&& fn)
    {
        fn(static_cast<Clock&>(hostClock));
        fn(static_cast<Clock&>(nativeClock));
        fn(hostAuxClock);
        fn(nativeAuxClock);
    }

    void renderPending();
    void renderRun(int numSamples);
    void copyLeftIntoRightChannels(int numSamples);
    void takeHandedOverTaps();
    bool writeEchoNote(bool on, int key, int velocity);
    void closeEchoNotesNow();
    void stopClocks();
    void stopSequencesAndClocks();
    void stampHostMidiInsideTheBlock(juce::MidiBuffer& midi, int numSamples);
    void startNativeSequenceWithClock(bool joinRunningTransport = false);

    DrumMap drumMap;
    juce::String userDefinedDrumMapFile;
    mutable juce::CriticalSection drumMapNameLock;

    // A run is rendered in chunks: the core fills one frame per sample (every
    // instrument, then the trigger pulse), then each output channel takes its
    // sources in instrument order, so every output sample is summed exactly as
    // one sample at a time would sum it, without a chain of stores between voices.
    static constexpr int framesPerChunk = 64;
    static constexpr int triggerPulseSlot = ::numInstruments;
    static constexpr int frameSize = ::numInstruments + 1;
    std::array<double, framesPerChunk * frameSize> renderFrames {};
    // The start of each output channel in the block, and the samples rendered into them.
    std::array<float*, maxOutputChannels> outputPointers {};
    int numOutputChannelsInBlock = 0;
    int renderedSamples = 0;
    // In stereo both channels of a pair always take the same sums: the block
    // renders into the left ones and copies the pairs it wrote at its end.
    bool stereoInBlock = false;
    std::uint32_t pairsWritten = 0;
    MidiEventQueue midiQueue;
    std::array<bool, ::numInstruments> noteEchoOn {};
    // The keys each instrument's open echo notes went out on, a bit a key.
    std::array<std::array<std::uint64_t, 2>, ::numInstruments> echoKeys {};
    // Written in time order by appending, into room reserved up front.
    juce::MidiBuffer midiOutput;
    int midiOutputPosition = 0;
    int numEchoEvents = 0;
    int switchNoteOffBytes = 0;
    int pendingSamples = 0;
    juce::MidiMessage eventHolder;

    // The value the block last published in "Play State", and the thread of
    // the running block, on which the front panel is only ever requested.
    RelaxedAtomic<bool> publishedPlayState { false };
    std::atomic<std::thread::id> blockThread {};
    std::atomic<int> frontPanelRequests { 0 };
    // Three bits of step state a track, 0 for a track not tapped.
    static constexpr int tapBits = 3;
    static constexpr std::uint64_t tapStateMask = (1u << tapBits) - 1;
    static_assert(::numTracks * tapBits <= 64, "a tap must fit one atomic word");
    std::atomic<std::uint64_t> pendingTaps { 0 };
    // Switching the internal sequencer closes the sounding echo notes; the
    // next block writes the note-offs and hands them to the host in either mode.
    std::atomic<bool> echoNotesOffRequested { false };
    FrontPanelUpdater frontPanelUpdater { *this };

    JUCE_DECLARE_NON_COPYABLE(DrumMachine)
};
