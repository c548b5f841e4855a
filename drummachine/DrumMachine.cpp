#include "drummachine/DrumMachine.h"

#include "framework/BoolParameter.h"
#include "framework/DocumentFiles.h"
#include "framework/HandOver.h"
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/NumberText.h"
#include "framework/Resources.h"
#include "framework/StateElements.h"
#include "framework/StringParameter.h"
#include "framework/XmlHelpers.h"

#include <cmath>

using namespace drumids;

const juce::String DrumMachine::hostClockName = "hostClock";
const juce::String DrumMachine::nativeClockName = "nativeClock";

namespace
{
constexpr int allNotesOffController = 123;
constexpr int firstHostPatternKey = 12;
constexpr int lastHostPatternKey = 107;
constexpr int reservedMidiOutputBytes = 64 * 1024;
static_assert(DrumMachine::maxEchoEvents * MidiEventQueue::bufferBytesPerEvent(3) <= reservedMidiOutputBytes,
              "the echo notes fit the reserved room");
} // namespace

DrumMachine::DrumMachine(int numPresetParameters, int numOtherHostParameters)
    : BasePluginOldStyle(numPresetParameters, numOtherHostParameters)
{
    for (auto& n : outputNumbers)
        n = 1;
    for (auto& n : defaultOutputNumbers)
        n = 1;
    for (auto& e : enabled)
        e = 1;
    for (auto& flag : activityFlags)
        flag.store(0);
    midiOutput.ensureSize(static_cast<size_t>(reservedMidiOutputBytes));
    resetDrumMap();
}

DrumMachine::~DrumMachine()
{
    frontPanelUpdater.cancelPendingUpdate();
    sequencer.reset();
    core.reset();
}

//==============================================================================
void DrumMachine::addStateParameters()
{
    auto add = [this](Parameter* p) {
        p->setAutomatable(false);
        parameterManager.addParameter(p);
    };
    auto addBool = [&add](int id, const juce::String& name) {
        add(new BoolParameter(id, name, BoolParameter::trueFalse));
    };
    auto stepName = [](int s, const char* suffix) {
        return "Step " + juce::String(s + 1).paddedLeft('0', 2) + suffix;
    };

    addBool(internalSequencerStateId, "Internal Sequencer State");
    addBool(internalSyncStateId, "Internal Sync State");
    addBool(hostModeStateId, "Host Mode State");
    addBool(noteOffStateId, "Note Off State");
    addBool(playStateId, "Play State");
    addBool(writeModeStateId, "Write Mode State");
    addBool(writeModeActivityId, "Write Mode Activity");
    addBool(autoFollowStateId, "Auto Follow State");
    addBool(randomizerStateId, "Randomizer State");
    addBool(randomizerFilledId, "Randomizer Active And Filled");
    addBool(randomizerNotFilledId, "Randomizer Active But Not Filled");
    addBool(lengthModeStateId, "Length Mode State");
    addBool(tapModeStateId, "Tap Mode State");
    addBool(flamModeStateId, "Flam Mode State");
    addBool(nativeModeReadyStateId, "Native Mode Ready State");
    add(new IntParameter(instrumentSelectionId, "Instrument Selection", 0, numInstruments, 0));
    add(new IntParameter(instrumentSelectionAccentFirstId, "Instrument Selection With Accent First", 0,
                         numInstruments, 0));
    addBool(clipboardTracksStateId, "Clipboard Tracks State");
    addBool(clipboardPatternStateId, "Clipboard Pattern State");
    addBool(scale6StateId, "Pattern Scale 6 SPB State");
    addBool(scale3StateId, "Pattern Scale 3 SPB State");
    addBool(scale8StateId, "Pattern Scale 8 SPB State");
    addBool(scale4StateId, "Pattern Scale 4 SPB State");
    add(new IntParameter(patternNumberId, "Pattern Number", 0, 127, 0));
    add(new StringParameter(patternNameId, "Pattern Name", {}));
    addBool(patternNameEditionStateId, "Pattern Name Edition State");
    addBool(patternTempoStateId, "Pattern Tempo State");
    add(new FloatParameter(patternTempoId, "Pattern Tempo", 30.0f, 300.0f, 120.0f));
    add(new FloatParameter(patternShuffleId, "Pattern Shuffle", 0.0f, 0.8f, 0.0f));
    add(new FloatParameter(patternFlamId, "Pattern Flam", 0.121f, 0.383f, 0.121f));
    for (int s = 0; s < 16; ++s)
        addBool(firstStepLengthStateId + s, stepName(s, " Length State"));
    for (int s = 0; s < 16; ++s)
        add(new FloatParameter(firstStepStateId + s, stepName(s, " State"), 0.0f, 1.0f, 0.0f));
    for (int s = 0; s < 16; ++s)
        addBool(firstStepBlinkingId + s, stepName(s, " Blinking"));
}

void DrumMachine::initialise()
{
    addStateParameters();
    addFrontPanelEvents();

    core.reset(createCore());
    if (core == nullptr)
        core = std::make_unique<DrumMachineCore>(this);
    sequencer.reset(createSequencer());
    if (sequencer == nullptr)
        sequencer = std::make_unique<DrumMachineSeq>(*this);

    resetOutputAssignments();
    resetDefaultOutputAssignments();
    selectInstrument(BassDrum);
    updatePatternNumberState();

    BasePluginOldStyle::initialise();

    setInternalSequencerOn(defaultInternalSequencerOn.get());
    internalSyncOn = defaultInternalSyncOn.get();
    updateInternalSyncState();
    setHostMode(defaultHostModeOn.get());
    noteOffModeOn = defaultNoteOffModeOn.get();
    updateNoteOffState();

    outputsMono = defaultOutputsMono.get();
    applyDefaultOutputAssignments();

    // A user map that cannot be read leaves the factory map in its place, as
    // presets do: an empty map would make every note silent.
    const int mapMode = defaultDrumMapMode.get();
    const bool userMapRead = mapMode == userDefinedDrumMap && juce::File::isAbsolutePath(userDefinedDrumMapFile)
                             && loadDrumMapFile(juce::File(userDefinedDrumMapFile));
    if (mapMode == factoryMapping || (mapMode == userDefinedDrumMap && !userMapRead))
        loadDrumMapResource("default" + getDrumMapFileExtension());

    sequencer->initialisePatterns();
    updatePatternStates();
    afterInitialise();
}

void DrumMachine::parameterChanged(Parameter* p)
{
    const int id = p->getId();
    if (core != nullptr)
        core->setParameter(id, p->getNormalisedValue());

    if (id == accentLevelId)
        accentLevel = static_cast<double>(p->getNormalisedValue());
    else if (id >= firstMuteId && id < firstMuteId + numInstruments)
    {
        muted[static_cast<size_t>(id - firstMuteId)] = p->getBoolValue() ? 1 : 0;
        updateEnabledInstruments();
    }
    else if (id >= firstSoloId && id < firstSoloId + numInstruments)
    {
        soloed[static_cast<size_t>(id - firstSoloId)] = p->getBoolValue() ? 1 : 0;
        updateEnabledInstruments();
    }
    else if (id >= firstRandThresholdId && id < firstRandThresholdId + numTracks)
    {
        if (sequencer != nullptr)
            sequencer->randomThreshold[static_cast<size_t>(id - firstRandThresholdId)] = p->getNormalisedValue();
        // MIDI learn sets thresholds inside the block, the host on its own threads.
        if (mayPublishNow())
            updateStepStates();
        else
            requestStepStates();
    }
    else if (id >= firstOutputNumberId && id < firstOutputNumberId + numInstruments)
        outputNumbers[static_cast<size_t>(id - firstOutputNumberId)] = p->getIntValue();
    else if (id == instrumentSelectionId || id == instrumentSelectionAccentFirstId)
    {
        int track = p->getIntValue();
        if (id == instrumentSelectionAccentFirstId)
            track = track == 0 ? Accent : track - 1;
        if (track >= 0 && track < numTracks)
            selectTrackFromPanel(track);
        return;
    }
    else if (id == patternNameId)
    {
        if (isEditMode())
        {
            sequencer->setEditedPatternName(p->getText());
            updatePatternNameState();
            requestHostDisplayUpdate();
        }
        return;
    }
    else if (id == patternTempoId)
    {
        if (isEditMode() && internalSyncOn.get())
        {
            sequencer->setEditedPatternTempo(static_cast<double>(p->getValue()));
            updateTempoState();
        }
        return;
    }
    else if (id == patternShuffleId)
    {
        if (isEditMode())
        {
            sequencer->setEditedPatternShuffle(static_cast<double>(p->getValue()));
            parameterManager.setValueOf(patternShuffleId, static_cast<float>(sequencer->getEditedPatternShuffle()));
        }
        return;
    }
    else if (id == patternFlamId)
    {
        if (isEditMode())
        {
            sequencer->setEditedPatternFlam(static_cast<double>(p->getValue()));
            parameterManager.setValueOf(patternFlamId, static_cast<float>(sequencer->getEditedPatternFlam()));
        }
        return;
    }

    BasePluginOldStyle::parameterChanged(p);
}

juce::String DrumMachine::getParameterTextById(int id)
{
    const auto percent = [this](int parameterId) {
        const double value = static_cast<double>(parameterManager.getNormalisedValueOf(parameterId)) * 100.0;
        return juce::String(static_cast<long long>(std::round(value))) + "%";
    };
    if (id >= 0 && id <= 58)
        return numbertext::formatFixed(static_cast<double>(parameterManager.getNormalisedValueOf(id)), 3);
    if (id >= firstMuteId && id <= 92)
        return parameterManager.getBoolValueOf(id) ? "On" : "Off";
    if ((id >= firstRandThresholdId && id <= 110) || id == patternShuffleId || id == patternFlamId)
        return percent(id);
    if (id >= firstOutputNumberId && id <= 127)
        return BasePluginOldStyle::getParameterTextById(id);
    if (id == patternTempoId)
        return numbertext::formatFixed(static_cast<double>(parameterManager.getValueOf(id)), 1);
    return {};
}

//==============================================================================
void DrumMachine::prepareToPlay(double rate, int samplesPerBlock)
{
    sampleRateRefused = !isUsableSampleRate(rate);
    if (sampleRateRefused)
        return;
    if (core != nullptr)
    {
        core->prepareToPlay(rate, samplesPerBlock);
        core->setSampleRate(static_cast<float>(rate));
    }
    sampleRate = rate;
    for (Clock* clock : { static_cast<Clock*>(&hostClock), static_cast<Clock*>(&nativeClock), &hostAuxClock,
                          &nativeAuxClock })
        clock->setSampleRate(rate);
    midiQueue.clear();
}

void DrumMachine::releaseResources()
{
    if (core != nullptr)
        core->releaseResources();
    for (Clock* clock : { static_cast<Clock*>(&hostClock), static_cast<Clock*>(&nativeClock), &hostAuxClock,
                          &nativeAuxClock })
        if (clock->isRunning())
            clock->stop();
}

void DrumMachine::syncHostAuxClock()
{
    hostAuxClock.setTempo(hostClock.getTempo());
    hostAuxClock.setStepsPerBeat(hostClock.getStepsPerBeat());
}

void DrumMachine::syncNativeAuxClock()
{
    nativeAuxClock.setTempo(nativeClock.getTempo());
    nativeAuxClock.setStepsPerBeat(nativeClock.getStepsPerBeat());
}

void DrumMachine::startNativeSequenceWithClock()
{
    sequencer->startNativeSequence();
    if (internalSyncOn.get())
        nativeClock.setTempo(sequencer->getNativePatternTempo());
    nativeClock.setShuffle(sequencer->getNativePatternShuffle());
    nativeClock.setStepsPerBeat(sequencer->getNativePatternStepsPerBeat());
    nativeClock.start();
    syncNativeAuxClock();
}

void DrumMachine::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    if (sampleRateRefused)
    {
        buffer.clear();
        midi.clear();
        return;
    }
    blockThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    auto& seq = *sequencer;
    seq.saveNativePlayPosition();

    // One set of modes for the whole block.
    const bool sequencerOn = internalSequencerOn.get();
    const bool syncOn = internalSyncOn.get();
    const bool hostMode = hostModeOn.get();
    const bool writeMode = patternWriteModeOn.get();
    const bool autoFollow = autoFollowOn.get();
    const bool lengthMode = lengthModeOn.get();
    const bool randomizer = randomizerOn.get();
    const bool tapMode = tapModeOn.get();
    const int detection = hostPlayDetection.get();

    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            const bool hostPlaying = position->getIsPlaying();
            if (hostPlaying != hostWasPlaying)
            {
                hostWasPlaying = hostPlaying;
                if (hostPlaying)
                {
                    if (detection == byTransportChange && !nativeClock.isRunning())
                        startNativeSequenceWithClock();
                }
                else
                {
                    for (Clock* clock : { static_cast<Clock*>(&hostClock), static_cast<Clock*>(&nativeClock),
                                          &hostAuxClock, &nativeAuxClock })
                        if (clock->isRunning())
                            clock->stop();
                    seq.stopHostPattern();
                    seq.stopNativeSequence();
                }
                transportState = stopRequest;
            }

            if (!syncOn)
            {
                if (const auto bpm = position->getBpm())
                {
                    hostClock.setTempo(*bpm);
                    nativeClock.setTempo(*bpm);
                }
                syncHostAuxClock();
                syncNativeAuxClock();
                const bool follows = (hostWasPlaying && detection == byTransportChange)
                                     || (nativeStartedByKey && detection == byLowestCNoteOn);
                if (follows)
                    if (const auto ppq = position->getPpqPosition())
                        nativeClock.setPosition(*ppq);
            }
        }
    }

    const int request = transportRequest.exchange(noRequest, std::memory_order_relaxed);
    if (request != noRequest && request != transportState.get() && sequencerOn && !hostWasPlaying)
    {
        transportState = request;
        if (request == startRequest)
        {
            startNativeSequenceWithClock();
            nativeAuxClock.stop();
        }
        else
        {
            nativeClock.stop();
            seq.stopNativeSequence();
            nativeAuxClock.stop();
        }
    }

    const int numSamples = buffer.getNumSamples();
    numOutputChannelsInBlock = juce::jmin(buffer.getNumChannels(), getMaxNumOutputChannels(), maxOutputChannels);
    stereoInBlock = outputsMono.get() == 0;
    pairsWritten = 0;
    renderedSamples = 0;
    // A buffer that comes cleared is not cleared again.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.clear(c, 0, numSamples);
    for (int c = 0; c < numOutputChannelsInBlock; ++c)
        outputPointers[static_cast<size_t>(c)] = buffer.getWritePointer(c);

    midiQueue.addEvents(midi);
    midiOutput.clear();
    midiOutputPosition = 0;
    numEchoEvents = 0;
    pendingSamples = 0;
    if (echoNotesOffRequested.exchange(false, std::memory_order_acq_rel))
        for (int i = 0; i < numInstruments; ++i)
            sendNoteOffEcho(i);
    const int numSwitchNoteOffs = numEchoEvents;
    switchNoteOffBytes = midiOutput.data.size();

    if (hostClock.isRunning())
    {
        if (syncOn)
            hostClock.setTempo(seq.getHostPatternTempo());
        hostClock.setShuffle(seq.getHostPatternShuffle());
        hostClock.setStepsPerBeat(seq.getHostPatternStepsPerBeat());
        syncHostAuxClock();
        hostAuxClock.setGate(seq.getHostPatternFlam());
    }
    if (nativeClock.isRunning())
    {
        if (syncOn)
            nativeClock.setTempo(seq.getNativePatternTempo());
        nativeClock.setShuffle(seq.getNativePatternShuffle());
        nativeClock.setStepsPerBeat(seq.getNativePatternStepsPerBeat());
        syncNativeAuxClock();
        nativeAuxClock.setGate(seq.getNativePatternFlam());
    }

    Clock* const clocks[] = { &hostClock, &nativeClock, &hostAuxClock, &nativeAuxClock };
    int nextEvent = midiQueue.nextEventPosition();
    for (int i = 0; i < numSamples;)
    {
        // Samples without an event, a tap, a phase change or a reschedule due
        // do nothing but move the clocks on: they are taken in one go.
        if (nextEvent > i && !isTapPending())
        {
            std::int64_t quiet = juce::jmin(numSamples, nextEvent) - i;
            for (const Clock* clock : clocks)
                quiet = juce::jmin(quiet, clock->getQuietTicks());
            if (quiet > 0)
            {
                for (Clock* clock : clocks)
                    clock->skipQuietTicks(quiet);
                const int n = static_cast<int>(quiet);
                midiOutputPosition += n;
                pendingSamples += n;
                i += n;
                continue;
            }
        }

        if (nextEvent <= i)
        {
            bool firstEvent = true;
            while (midiQueue.nextEventAt(i, eventHolder))
            {
                if (firstEvent)
                {
                    midiReceived.exchange(1);
                    renderPending();
                    firstEvent = false;
                }
                handleMidiMessage(eventHolder);
            }
            nextEvent = midiQueue.nextEventPosition();
        }

        const bool tapPending = isTapPending();
        if (tapPending)
            (hostMode ? static_cast<Clock&>(hostClock) : static_cast<Clock&>(nativeClock)).setDirty();

        if (hostClock.tick() && hostClock.isStepOn())
        {
            renderPending();
            if (!hostClock.isFirstStep())
                seq.advanceHostStep();
            if (sequencerOn && hostMode)
                seq.playHostStep(false);
            hostAuxClock.restart();
        }

        if (nativeClock.tick() && nativeClock.isStepOn())
        {
            renderPending();
            if (!nativeClock.isFirstStep())
                seq.advanceNativeStep();
            if (syncOn)
                nativeClock.setTempo(seq.getNativePatternTempo());
            nativeClock.setShuffle(seq.getNativePatternShuffle());
            nativeClock.setStepsPerBeat(seq.getNativePatternStepsPerBeat());
            if (sequencerOn && !hostMode)
                seq.playNativeStep(false);
            syncNativeAuxClock();
            nativeAuxClock.restart();
        }

        if (hostAuxClock.tick() && hostAuxClock.isStepOff())
        {
            renderPending();
            if (sequencerOn && hostMode)
                seq.playHostStep(true);
            if (hostAuxClock.isRunning())
                hostAuxClock.stop();
        }

        if (nativeAuxClock.tick() && nativeAuxClock.isStepOff())
        {
            renderPending();
            if (sequencerOn && !hostMode)
                seq.playNativeStep(true);
            if (nativeAuxClock.isRunning())
                nativeAuxClock.stop();
        }

        if (tapPending)
        {
            renderPending();
            takeHandedOverTaps();
            applyPendingTaps();
        }

        ++midiOutputPosition;
        ++pendingSamples;
        ++i;
    }

    renderPending();
    copyLeftIntoRightChannels(numSamples);
    midiQueue.advanceBlock(numSamples);

    bool followed = false;
    if (sequencerOn)
    {
        // The echo notes were written in time order: copied whole.
        midi.clear();
        midi.data.addArray(midiOutput.data.begin(), midiOutput.data.size());

        const bool quietModes = !lengthMode && !randomizer;
        if (hostMode)
        {
            if (quietModes && (autoFollow || tapMode) && hostClock.isRunning())
                followed = seq.followPlayingHostPattern();
        }
        else if ((!writeMode || (quietModes && (autoFollow || tapMode))) && nativeClock.isRunning())
            followed = seq.followPlayingNativePart();

        if (followed)
            requestPatternStates();
    }
    else if (numSwitchNoteOffs > 0
             || (!midi.isEmpty() && (midi.getFirstEventTime() < 0 || midi.getLastEventTime() >= numSamples)))
        stampHostMidiInsideTheBlock(midi, numSamples);

    if (!followed && seq.hasNativePlayPositionChanged())
        requestPatternStates();

    publishPlayState();
    blockThread.store(std::thread::id(), std::memory_order_relaxed);
}

void DrumMachine::renderPending()
{
    if (pendingSamples > 0)
        renderRun(pendingSamples);
    pendingSamples = 0;
}

void DrumMachine::renderRun(int numSamples)
{
    const int start = renderedSamples;
    renderedSamples += numSamples;
    if (core == nullptr)
        return;

    // The routing holds for the run: nothing on the audio thread changes it
    // between two events.
    struct Route
    {
        int channel;
        int numSources;
        int sources[::numInstruments + 1];
    };
    Route routes[::numInstruments + 1];
    int numRoutes = 0;
    const int channels = numOutputChannelsInBlock;
    const auto route = [&](int output, int source) {
        const int n = output - 1;
        if (n < 0 || (stereoInBlock ? n >= channels / 2 : n >= channels))
            return;
        const int channel = stereoInBlock ? 2 * n : n;
        int r = 0;
        while (r < numRoutes && routes[r].channel != channel)
            ++r;
        if (r == numRoutes)
            routes[numRoutes++] = { channel, 0, {} };
        routes[r].sources[routes[r].numSources++] = source;
    };
    for (int i = 0; i < numInstruments; ++i)
        route(outputNumbers[static_cast<size_t>(i)].get(), i);
    const bool triggerOutputOn = core->triggerOutputEnabled.load(std::memory_order_relaxed);
    if (triggerOutputOn)
        route(triggerOutputNumber.get(), triggerPulseSlot);
    if (stereoInBlock)
        for (int r = 0; r < numRoutes; ++r)
            pairsWritten |= std::uint32_t { 1 } << (routes[r].channel / 2);

    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin(framesPerChunk, numSamples - done);
        for (int s = 0; s < n; ++s)
        {
            double* const frame = renderFrames.data() + s * frameSize;
            core->renderNextSample(frame);
            if (triggerOutputOn)
                frame[triggerPulseSlot] = core->renderTriggerOutputSample();
        }
        // Source by source, each output sample takes its values in the order
        // one sample at a time would add them; the samples are independent.
        for (int r = 0; r < numRoutes; ++r)
        {
            const Route& to = routes[r];
            float* const out = outputPointers[static_cast<size_t>(to.channel)] + start + done;
            for (int k = 0; k < to.numSources; ++k)
            {
                const double* const source = renderFrames.data() + to.sources[k];
                for (int s = 0; s < n; ++s)
                    out[s] += static_cast<float>(source[s * frameSize]);
            }
        }
        done += n;
    }
}

void DrumMachine::copyLeftIntoRightChannels(int numSamples)
{
    if (!stereoInBlock)
        return;
    for (int pair = 0; pair < numOutputChannelsInBlock / 2; ++pair)
        if ((pairsWritten & (std::uint32_t { 1 } << pair)) != 0)
            juce::FloatVectorOperations::copy(outputPointers[static_cast<size_t>(2 * pair + 1)],
                                              outputPointers[static_cast<size_t>(2 * pair)], numSamples);
}

//==============================================================================
void DrumMachine::updateEnabledInstruments()
{
    bool anySolo = false;
    for (const auto& s : soloed)
        anySolo = anySolo || s.get() != 0;
    for (int i = 0; i < numInstruments; ++i)
    {
        const auto index = static_cast<size_t>(i);
        enabled[index] = anySolo ? (soloed[index].get() != 0 ? 1 : 0) : (muted[index].get() != 0 ? 0 : 1);
    }
}

void DrumMachine::triggerInstrument(int index, float level)
{
    if (index < 0 || index >= numTracks)
        return;
    if (index < numInstruments && enabled[static_cast<size_t>(index)].get() == 0)
        return;
    if (core != nullptr)
        core->trigger(index, level);
    activityFlags[static_cast<size_t>(index)].exchange(1);
    if (index < numInstruments)
        sendNoteOnEcho(index, level);
}

void DrumMachine::triggerAccented(int instrument, bool stepAccented, bool accentTrackOn)
{
    double level = getBaseTriggerLevel();
    level += accentTrackOn ? getAccentTrackLevel() * accentLevel.get() : 0.0;
    level += stepAccented ? getStepAccentLevel() : 0.0;
    triggerInstrument(instrument, static_cast<float>(level));
}

void DrumMachine::sendNoteOnEcho(int instrument, float level)
{
    if (instrument < 0 || instrument >= numInstruments)
        return;
    if (noteEchoOn[static_cast<size_t>(instrument)])
        sendNoteOffEcho(instrument);

    const float scaled = level * 127.0f;
    const int velocity = scaled >= 127.0f ? 127 : (scaled > 0.0f ? static_cast<int>(scaled) : 0);
    for (int key = 0; key < DrumMap::numKeys; ++key)
        if (drumMap.getInstrument(key) == instrument)
            writeEchoNote(true, key, velocity);
    noteEchoOn[static_cast<size_t>(instrument)] = true;
}

void DrumMachine::sendNoteOffEcho(int instrument)
{
    if (instrument < 0 || instrument >= numInstruments || !noteEchoOn[static_cast<size_t>(instrument)])
        return;
    for (int key = 0; key < DrumMap::numKeys; ++key)
        if (drumMap.getInstrument(key) == instrument)
            writeEchoNote(false, key, 0);
    noteEchoOn[static_cast<size_t>(instrument)] = false;
}

void DrumMachine::writeEchoNote(bool on, int key, int velocity)
{
    // Each key belongs to one instrument, so the open notes never need more
    // note-offs than there are keys.
    if (numEchoEvents >= (on ? maxEchoEvents - DrumMap::numKeys : maxEchoEvents))
        return;
    const juce::uint8 bytes[3] = { static_cast<juce::uint8>(on ? 0x90 : 0x80), static_cast<juce::uint8>(key & 0x7f),
                                   static_cast<juce::uint8>(velocity & 0x7f) };
    // midiOutputPosition never decreases within a block, so appending keeps the time order.
    MidiEventQueue::appendInOrder(midiOutput, bytes, 3, midiOutputPosition);
    ++numEchoEvents;
}

void DrumMachine::stampHostMidiInsideTheBlock(juce::MidiBuffer& midi, int numSamples)
{
    // The host's events go back stamped inside the block, after the note-offs
    // of a switch of the internal sequencer, which lead at sample 0.
    MidiEventQueue::clampPositions(midi, juce::jmax(0, numSamples - 1));
    if (switchNoteOffBytes > 0)
        midi.data.insertArray(0, midiOutput.data.begin(), switchNoteOffBytes);
}

void DrumMachine::handOverTap(const std::array<bool, ::numTracks>& tracks, StepState state)
{
    jassert(state >= 0 && static_cast<std::uint64_t>(state) <= tapStateMask);
    const auto bits = static_cast<std::uint64_t>(state) & tapStateMask;
    std::uint64_t tap = 0, tapped = 0;
    for (int t = 0; t < ::numTracks; ++t)
    {
        if (!tracks[static_cast<size_t>(t)])
            continue;
        tap |= bits << (t * tapBits);
        tapped |= tapStateMask << (t * tapBits);
    }
    if (tap == 0)
        return;
    auto taps = pendingTaps.load(std::memory_order_relaxed);
    while (!pendingTaps.compare_exchange_weak(taps, (taps & ~tapped) | tap, std::memory_order_release,
                                              std::memory_order_relaxed))
    {
    }
}

StepState DrumMachine::getPendingTapState(int track) const
{
    if (track < 0 || track >= ::numTracks)
        return stepstate::off;
    return static_cast<StepState>((pendingTaps.load(std::memory_order_acquire) >> (track * tapBits)) & tapStateMask);
}

void DrumMachine::takeHandedOverTaps()
{
    // Merged into what a deferred recording still holds.
    const auto taps = pendingTaps.exchange(0, std::memory_order_acquire);
    auto& recorded = sequencer->recordedSteps;
    const int tracks = juce::jmin(::numTracks, static_cast<int>(recorded.size()));
    for (int t = 0; t < tracks; ++t)
        if (const auto state = static_cast<StepState>((taps >> (t * tapBits)) & tapStateMask))
            recorded[static_cast<size_t>(t)] = state;
}

void DrumMachine::applyPendingTaps()
{
    auto& seq = *sequencer;
    const bool hostMode = hostModeOn.get();
    Clock& clock = hostMode ? static_cast<Clock&>(hostClock) : static_cast<Clock&>(nativeClock);
    const PatternType type = hostMode ? patterntype::host : patterntype::native;
    const int tracks = juce::jmin(numTracks, static_cast<int>(seq.recordedSteps.size()));

    auto sound = [this, &seq](int track, StepState state) {
        const double level = getBaseTriggerLevel()
                             + (state == seq.getAccentedTapStepState() ? getStepAccentLevel() : 0.0);
        triggerInstrument(track, static_cast<float>(level));
    };

    bool anyTapped = false;
    if (clock.isRunning() && !clock.isCloserToCurrentStep())
    {
        for (int t = 0; t < tracks; ++t)
            anyTapped = anyTapped || seq.recordedSteps[static_cast<size_t>(t)].get() != 0;
        seq.recordDeferred = true;
        seq.deferredRecordType = type;
    }
    else
    {
        const bool record = clock.isRunning();
        for (int t = 0; t < tracks; ++t)
        {
            const StepState state = seq.recordedSteps[static_cast<size_t>(t)].get();
            if (state == 0)
                continue;
            anyTapped = true;
            if (record)
                seq.recordStep(t, state, type);
            sound(t, state);
        }
        for (int t = 0; t < tracks; ++t)
            seq.recordedSteps[static_cast<size_t>(t)] = 0;
    }
    if (anyTapped)
        requestStepStates();
}

//==============================================================================
void DrumMachine::handleMidiMessage(const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    if (message.getRawDataSize() < 1)
        return;
    const int status = data[0] & 0xf0;
    auto& seq = *sequencer;

    if (status == 0xb0)
    {
        if (message.getRawDataSize() >= 2 && data[1] == allNotesOffController)
        {
            seq.stopHostPattern();
            seq.stopNativeSequence();
            for (Clock* clock : { static_cast<Clock*>(&hostClock), static_cast<Clock*>(&nativeClock), &hostAuxClock,
                                  &nativeAuxClock })
                if (clock->isRunning())
                    clock->stop();
            nativeStartedByKey = false;
            hostPatternKeyCount = 0;
        }
        else
            midiControl->processControllerMessage(message);
        return;
    }

    if (status == 0xc0)
    {
        if (message.getRawDataSize() >= 2 && data[1] < numPresets)
            selectPreset(data[1]);
        return;
    }

    if ((status != 0x90 && status != 0x80) || message.getRawDataSize() < 3)
        return;

    const int key = data[1] & 0x7f;
    const int velocity = data[2] & 0x7f;
    const bool noteOn = status == 0x90 && velocity > 0;

    if (noteOn && !internalSequencerOn.get())
    {
        const int instrument = drumMap.getInstrument(key);
        if (instrument != DrumMap::none)
            triggerInstrument(instrument, static_cast<float>(velocity) * (1.0f / 127.0f));
    }

    if (key >= firstHostPatternKey && key <= lastHostPatternKey)
    {
        const int pattern = key - firstHostPatternKey;
        if (noteOn)
        {
            hostPatternKeyCount = seq.getHostPatternIndex() == pattern ? hostPatternKeyCount + 1 : 1;
            seq.startHostPattern(pattern);
            if (internalSyncOn.get())
                hostClock.setTempo(seq.getHostPatternTempo());
            hostClock.setShuffle(seq.getHostPatternShuffle());
            hostClock.setStepsPerBeat(seq.getHostPatternStepsPerBeat());
            if (hostClock.isRunning())
                hostClock.stop();
            hostClock.start();
            syncHostAuxClock();
            if (hostAuxClock.isRunning())
                hostAuxClock.stop();
            hostAuxClock.setGate(seq.getHostPatternFlam());
        }
        else if (seq.getHostPatternIndex() == pattern && hostPatternKeyCount > 0)
        {
            // A release with no press counted (hosts send them on stop) is
            // ignored: below 0 the count would never reach 0 again.
            --hostPatternKeyCount;
            if (hostPatternKeyCount == 0 && noteOffModeOn.get())
            {
                seq.stopHostPattern();
                if (hostClock.isRunning())
                    hostClock.stop();
                if (hostAuxClock.isRunning())
                    hostAuxClock.stop();
            }
        }
    }

    if (key == 0 && noteOn && hostPlayDetection.get() == byLowestCNoteOn && !nativeClock.isRunning())
    {
        startNativeSequenceWithClock();
        nativeStartedByKey = true;
    }
}

//==============================================================================
void DrumMachine::resetDrumMap()
{
    const juce::ScopedLock sl(drumMapNameLock);
    drumMap.reset();
}

bool DrumMachine::isDrumMapElement(const juce::XmlElement& element) const
{
    return isPluginDocument(element, "DrumMap") || DrumMap::isDrumMapElement(element);
}

bool DrumMachine::readDrumMap(const juce::XmlElement& element)
{
    if (!isDrumMapElement(element))
        return false;
    DrumMap parsed;
    parsed.read(element);
    // Swapped in: the old map leaves with `parsed`, after the locks.
    const HandOver block(getCallbackLock());
    const juce::ScopedLock sl(drumMapNameLock);
    std::swap(drumMap, parsed);
    return true;
}

std::unique_ptr<juce::XmlElement> DrumMachine::createDrumMapXml() const
{
    auto root = createPluginDocument("DrumMap");
    const juce::ScopedLock sl(drumMapNameLock);
    drumMap.writeInto(*root);
    return root;
}

bool DrumMachine::loadDrumMapFile(const juce::File& file)
{
    auto root = documentfiles::readXmlFile(file);
    if (root == nullptr || !readDrumMap(*root))
        return false;
    updateHostDisplay();
    return true;
}

bool DrumMachine::saveDrumMapFile(const juce::File& file) const
{
    return documentfiles::writeXmlFile(*createDrumMapXml(), file);
}

bool DrumMachine::loadDrumMapResource(const juce::String& resourceName)
{
    auto root = xml::parse(loadResourceAsString(resourceName));
    return root != nullptr && readDrumMap(*root);
}

juce::String DrumMachine::getDrumMapFileExtension() const
{
    return ("." + getProductPrefix() + "drmap").toLowerCase();
}

juce::String DrumMachine::getDrumMapFileWildcard() const
{
    return wildcardForExtension(getDrumMapFileExtension());
}

juce::String DrumMachine::getDrumMapFileWildcards() const
{
    auto wildcards = getDrumMapFileWildcard();
    for (int i = 0; i < getNumLegacyDrumMapExtensions(); ++i)
        wildcards += "; " + wildcardForExtension(getLegacyDrumMapExtension(i));
    return wildcards;
}

bool DrumMachine::isDrumMapResourceElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "DrumMap");
}

void DrumMachine::readDrumMapResource(const juce::XmlElement& element)
{
    if (!isDrumMapResourceElement(element))
        return;
    const auto mode = xml::getAttribute(element, "default");
    if (mode == "factoryMapping")
        defaultDrumMapMode = factoryMapping;
    else if (mode == "userDefinedDrumMap")
        setUserDefinedDrumMapFile(xml::getAttribute(element, "file"));
}

std::unique_ptr<juce::XmlElement> DrumMachine::createDrumMapResource() const
{
    auto element = std::make_unique<juce::XmlElement>("DrumMap");
    if (defaultDrumMapMode.get() == factoryMapping)
        element->setAttribute("default", "factoryMapping");
    else if (defaultDrumMapMode.get() == userDefinedDrumMap)
    {
        element->setAttribute("default", "userDefinedDrumMap");
        element->setAttribute("file", getUserDefinedDrumMapFile());
    }
    return element;
}

void DrumMachine::setUserDefinedDrumMapFile(const juce::String& path)
{
    {
        const juce::ScopedLock sl(drumMapNameLock);
        userDefinedDrumMapFile = path;
    }
    defaultDrumMapMode = userDefinedDrumMap;
}

juce::String DrumMachine::getUserDefinedDrumMapFile() const
{
    const juce::ScopedLock sl(drumMapNameLock);
    return userDefinedDrumMapFile;
}

juce::String DrumMachine::getDrumMapName() const
{
    const juce::ScopedLock sl(drumMapNameLock);
    return drumMap.getName();
}

juce::String DrumMachine::getMidiKeyInstrumentName(int key) const
{
    const int instrument = drumMap.getInstrument(key);
    return instrument >= 0 && instrument < ::numTracks ? instrumentNames[instrument] : juce::String();
}

juce::String DrumMachine::getMidiKeyName(int key) const
{
    if (!internalSequencerOn.get())
    {
        // Hosts ask on their own threads while a map may be loading.
        const juce::ScopedLock sl(drumMapNameLock);
        return drumMap.getInstrument(key) == DrumMap::none ? juce::String("---") : getMidiKeyInstrumentName(key);
    }
    if (hostModeOn.get())
    {
        if (key >= firstHostPatternKey && key <= lastHostPatternKey && sequencer != nullptr)
            return sequencer->getPatternName(key - firstHostPatternKey, patterntype::host);
        return "---";
    }
    return {};
}

//==============================================================================
int DrumMachine::getMaxNumOutputChannels() const
{
    return getNumOutputs() * (outputsMono.get() != 0 ? 1 : 2);
}

const juce::String DrumMachine::getOutputChannelName(int channel) const
{
    const int output = outputsMono.get() != 0 ? channel + 1 : channel / 2 + 1;
    return getProductPrefix() + juce::String(output);
}

bool DrumMachine::isOutputChannelStereoPair(int) const
{
    return outputsMono.get() == 0;
}

void DrumMachine::resetOutputAssignments()
{
    for (int i = 0; i < numInstruments; ++i)
    {
        outputNumbers[static_cast<size_t>(i)] = 1;
        parameterManager.setIntValueOf(firstOutputNumberId + i, 1);
    }
    triggerOutputNumber = getNumOutputs();
}

void DrumMachine::resetDefaultOutputAssignments()
{
    for (auto& n : defaultOutputNumbers)
        n = 1;
}

void DrumMachine::applyDefaultOutputAssignments()
{
    for (int i = 0; i < numInstruments; ++i)
    {
        const int n = defaultOutputNumbers[static_cast<size_t>(i)].get();
        outputNumbers[static_cast<size_t>(i)] = n;
        parameterManager.setIntValueOf(firstOutputNumberId + i, n);
    }
}

void DrumMachine::readAudioOutputSettings(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "AudioOutputSettings"))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "TriggerOut"))
            readTriggerOut(*child);
        else if (xml::tagIs(*child, "OutAssignations"))
            readOutAssignations(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createAudioOutputSettings() const
{
    auto element = std::make_unique<juce::XmlElement>("AudioOutputSettings");
    element->addChildElement(createTriggerOut().release());
    element->addChildElement(createOutAssignations().release());
    return element;
}

void DrumMachine::readDefaultAudioOutputSettings(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "AudioOutputSettings"))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "OutCharacteristics"))
            readOutCharacteristics(*child);
        else if (xml::tagIs(*child, "OutAssignations"))
            readDefaultOutAssignations(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createDefaultAudioOutputSettings() const
{
    auto element = std::make_unique<juce::XmlElement>("AudioOutputSettings");
    element->addChildElement(createOutCharacteristics().release());
    element->addChildElement(createDefaultOutAssignations().release());
    return element;
}

void DrumMachine::readTriggerOut(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "TriggerOut") || core == nullptr)
        return;
    const int source = findInstrumentByShortName(xml::getAttribute(element, "instrument"));
    const bool enabled = isStateOn(element);
    const bool validSource = source >= 0 && source < numTracks;
    // The pulse is the block's: it is reset between blocks, and only when the
    // output changes, so restoring the state it plays leaves the sound alone.
    const HandOver block(getCallbackLock());
    if (core->triggerOutputEnabled.load() == enabled && (!validSource || core->triggerOutputSource.load() == source))
        return;
    core->triggerOutputEnabled.store(enabled);
    if (validSource)
        core->triggerOutputSource.store(source);
    core->resetTriggerOutput();
}

std::unique_ptr<juce::XmlElement> DrumMachine::createTriggerOut() const
{
    const bool on = core != nullptr && core->triggerOutputEnabled.load();
    auto element = createStateElement("TriggerOut", on);
    element->setAttribute("instrument", getInstrumentShortName(core != nullptr ? core->triggerOutputSource.load() : 0));
    return element;
}

namespace
{
// The instrument 0 to 16 named by an assignment child and its output, or -1.
int readAssignment(const juce::XmlElement& child, int numOutputs, int& output)
{
    output = xml::getIntAttribute(child, "out", 0);
    const int instrument = findInstrumentByShortName(child.getTagName());
    if (instrument < 0 || instrument >= numInstruments || output < 1 || output > numOutputs)
        return -1;
    return instrument;
}
} // namespace

void DrumMachine::readOutAssignations(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "OutAssignations"))
        return;
    for (auto* child : element.getChildIterator())
    {
        int output = 0;
        const int i = readAssignment(*child, getNumOutputs(), output);
        if (i < 0)
            continue;
        outputNumbers[static_cast<size_t>(i)] = output;
        parameterManager.setIntValueOf(firstOutputNumberId + i, output);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createOutAssignations() const
{
    auto element = std::make_unique<juce::XmlElement>("OutAssignations");
    for (int i = 0; i < numInstruments; ++i)
        element->createNewChildElement(instrumentShortNames[i])
            ->setAttribute("out", juce::String(outputNumbers[static_cast<size_t>(i)].get()));
    return element;
}

void DrumMachine::readDefaultOutAssignations(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "OutAssignations"))
        return;
    for (auto* child : element.getChildIterator())
    {
        int output = 0;
        const int i = readAssignment(*child, getNumOutputs(), output);
        if (i >= 0)
            defaultOutputNumbers[static_cast<size_t>(i)] = output;
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createDefaultOutAssignations() const
{
    auto element = std::make_unique<juce::XmlElement>("OutAssignations");
    for (int i = 0; i < numInstruments; ++i)
        element->createNewChildElement(instrumentShortNames[i])
            ->setAttribute("out", juce::String(defaultOutputNumbers[static_cast<size_t>(i)].get()));
    return element;
}

void DrumMachine::readOutCharacteristics(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "OutCharacteristics"))
        return;
    const auto type = xml::getAttribute(element, "type");
    if (type == "mono")
        defaultOutputsMono = 1;
    else if (type == "stereo")
        defaultOutputsMono = 0;
}

std::unique_ptr<juce::XmlElement> DrumMachine::createOutCharacteristics() const
{
    auto element = std::make_unique<juce::XmlElement>("OutCharacteristics");
    element->setAttribute("type", defaultOutputsMono.get() != 0 ? "mono" : "stereo");
    return element;
}

//==============================================================================
void DrumMachine::readPluginState(const juce::XmlElement& element)
{
    BasePluginOldStyle::readPluginState(element);
    if (!isPluginStateDocument(element))
        return;
    // Under the state lock (the caller's); each reader hands over what the
    // block reads on its own.
    const juce::ScopedLock state(getStateLock());
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "AudioOutputSettings"))
            readAudioOutputSettings(*child);
        else if (isDrumMapElement(*child))
            readDrumMap(*child);
        else if (isInternalSequencerElement(*child))
            readInternalSequencerState(*child);
        else if (DrumMachineSeq::isPatternsStateElement(*child))
            sequencer->readPatternsState(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createPluginState()
{
    auto root = BasePluginOldStyle::createPluginState();
    if (root == nullptr)
        root = createPluginDocument("PluginState");
    root->insertChildElement(createInternalSequencerState().release(), 0);
    root->insertChildElement(createAudioOutputSettings().release(), 1);
    root->insertChildElement(sequencer->createPatternsState().release(), 2);
    root->addChildElement(createDrumMapXml().release());
    return root;
}

void DrumMachine::readUserSettings(const juce::XmlElement& element)
{
    BasePluginOldStyle::readUserSettings(element);
    if (!isUserSettingsDocument(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "AudioOutputSettings"))
            readDefaultAudioOutputSettings(*child);
        else if (isInternalSequencerElement(*child))
            readInternalSequencerDefaults(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createUserSettings()
{
    auto root = BasePluginOldStyle::createUserSettings();
    if (root == nullptr)
        root = createPluginDocument("UserSettings");
    root->addChildElement(createDefaultAudioOutputSettings().release());
    root->addChildElement(createInternalSequencerDefaults().release());
    return root;
}

bool DrumMachine::isInternalSequencerElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "InternalSequencer");
}

namespace
{
const char* const detectionNames[] = { "byTransportChange", "byLowestCNoteOn" };
} // namespace

void DrumMachine::readInternalSequencerDefaults(const juce::XmlElement& element)
{
    if (!isInternalSequencerElement(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "IntSeq"))
            defaultInternalSequencerOn = isStateOn(*child);
        else if (xml::tagIs(*child, "IntSync"))
            defaultInternalSyncOn = isStateOn(*child);
        else if (xml::tagIs(*child, "HostMode"))
            defaultHostModeOn = isStateOn(*child);
        else if (xml::tagIs(*child, "NoteOff"))
            defaultNoteOffModeOn = isStateOn(*child);
        else if (xml::tagIs(*child, "HostPlayDetection"))
        {
            const auto type = xml::getAttribute(*child, "type");
            if (type == detectionNames[byTransportChange])
                hostPlayDetection = byTransportChange;
            else if (type == detectionNames[byLowestCNoteOn])
                hostPlayDetection = byLowestCNoteOn;
        }
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createInternalSequencerDefaults() const
{
    auto element = std::make_unique<juce::XmlElement>("InternalSequencer");
    element->addChildElement(createStateElement("IntSeq", defaultInternalSequencerOn.get()).release());
    element->addChildElement(createStateElement("IntSync", defaultInternalSyncOn.get()).release());
    element->addChildElement(createStateElement("HostMode", defaultHostModeOn.get()).release());
    element->addChildElement(createStateElement("NoteOff", defaultNoteOffModeOn.get()).release());
    auto* detection = element->createNewChildElement("HostPlayDetection");
    const int mode = hostPlayDetection.get();
    if (mode == byTransportChange || mode == byLowestCNoteOn)
        detection->setAttribute("type", detectionNames[mode]);
    return element;
}

void DrumMachine::readInternalSequencerState(const juce::XmlElement& element)
{
    if (!isInternalSequencerElement(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        const bool on = isStateOn(*child);
        if (xml::tagIs(*child, "IntSeq"))
            setInternalSequencerOn(on);
        else if (xml::tagIs(*child, "IntSync"))
        {
            internalSyncOn = on;
            updateInternalSyncState();
        }
        else if (xml::tagIs(*child, "HostMode"))
            setHostMode(on);
        else if (xml::tagIs(*child, "NoteOff"))
        {
            noteOffModeOn = on;
            updateNoteOffState();
        }
        else if (xml::tagIs(*child, "PattWriteMode"))
        {
            patternWriteModeOn = on;
            updateWriteModeState();
        }
        else if (xml::tagIs(*child, "AutoFollow"))
        {
            autoFollowOn = on;
            updateAutoFollowState();
        }
        else if (DrumMachineSeq::isDMSeqEditionStateElement(*child))
            sequencer->readEditionState(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createInternalSequencerState()
{
    auto element = std::make_unique<juce::XmlElement>("InternalSequencer");
    element->addChildElement(createStateElement("IntSeq", internalSequencerOn.get()).release());
    element->addChildElement(createStateElement("IntSync", internalSyncOn.get()).release());
    element->addChildElement(createStateElement("HostMode", hostModeOn.get()).release());
    element->addChildElement(createStateElement("NoteOff", noteOffModeOn.get()).release());
    element->addChildElement(createStateElement("PattWriteMode", isEditMode()).release());
    element->addChildElement(createStateElement("AutoFollow", isAutoFollowActive()).release());
    if (auto edition = sequencer->createEditionState())
        element->addChildElement(edition.release());
    return element;
}

void DrumMachine::readResourcesSettings(const juce::XmlElement& element)
{
    BasePluginOldStyle::readResourcesSettings(element);
    if (!isResourcesSettingsElement(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (sequencer != nullptr && DrumMachineSeq::isDMSeqResElement(*child))
            sequencer->readDMSeqRes(*child);
        else if (isDrumMapResourceElement(*child))
            readDrumMapResource(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createResourcesSettings()
{
    auto element = BasePluginOldStyle::createResourcesSettings();
    if (element == nullptr)
        element = std::make_unique<juce::XmlElement>("ResourcesSettings");
    if (sequencer != nullptr)
        element->addChildElement(sequencer->createDMSeqRes().release());
    element->addChildElement(createDrumMapResource().release());
    return element;
}
