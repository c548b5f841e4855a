/*
 * Turns each host block into sample-accurate audio and MIDI. Host transport, start and stop
 * requests, incoming MIDI and taps drive two step clocks, whose steps make the sequencer trigger
 * the core's voices and write echo notes. Samples are counted as pending and rendered just before
 * something changes the sound, so every trigger falls on its own sample. Stages share the pending,
 * rendered and MIDI output positions, which each block resets before the sample loop. The last
 * play state seen from the host and the last accepted request decide what counts as a start or
 * stop.
 */
#include "drummachine/DrumMachine.h"
#include "framework/MidiBufferAppend.h"

// The block, stage by stage: the modes, the host's transport, the requests,
// the clocks set to their patterns, the sample loop with its MIDI events,
// clock steps, second passes and taps (the voices rendered in runs between
// them), the MIDI out and the play state. Then triggering, mute and solo,
// echo notes and MIDI input.

using namespace drumids;

namespace
{
constexpr int allNotesOffController = 123;
// The two halves of the sequencer, each with a step clock and an aux clock.
constexpr PatternType bothHalves[] = { patterntype::host, patterntype::native };
} // namespace

void DrumMachine::prepareToPlay(double rate, int samplesPerBlock)
{
    // A refused rate leaves core, clocks and queue as they were; processBlock then gives silence
    // and drops the MIDI until a later call brings a usable rate.
    sampleRateRefused = !isUsableSampleRate(rate);
    if (sampleRateRefused)
        return;
    if (core != nullptr)
    {
        core->prepareToPlay(rate, samplesPerBlock);
        core->setSampleRate(static_cast<float>(rate));
    }
    sampleRate = rate;
    forEachClock([rate](Clock& clock) { clock.setSampleRate(rate); });
    midiQueue.clear();
}

void DrumMachine::releaseResources()
{
    if (core != nullptr)
        core->releaseResources();
    // The sequences stop with their clocks, so that nothing is left playing
    // without a clock. A host that plays on through the suspension is seen
    // starting again in the next block, and a sequence that follows it plays on.
    rejoinHost = hostWasPlaying;
    stopSequencesAndClocks();
    // Cleared only after rejoinHost has copied it. With false here, takeHostPlayChange takes a
    // host that is still playing as a change from stopped to playing.
    hostWasPlaying = false;
    closeEchoNotes();
}

void DrumMachine::stopClocks()
{
    forEachClock([](Clock& clock) {
        if (clock.isRunning())
            clock.stop();
    });
}

// Besides stopping everything, it forgets how playing began: a later key release finds no press
// counted, and with transportState at stopRequest the next start request is accepted as a change.
void DrumMachine::stopSequencesAndClocks()
{
    if (sequencer != nullptr)
    {
        sequencer->stopHostPattern();
        sequencer->stopNativeSequence();
    }
    stopClocks();
    nativeStartedByKey = false;
    hostPatternKeyCount = 0;
    transportState = stopRequest;
}

// The note-offs go into midiOutput at the current midiOutputPosition, so within a block this may
// run only after beginBlockMidi has cleared that buffer. Instruments without an open note are
// passed over.
void DrumMachine::closeEchoNotesNow()
{
    for (int i = 0; i < numInstruments; ++i)
        sendNoteOffEcho(i);
}

void DrumMachine::setClockToPattern(PatternType type, bool syncOn)
{
    auto& seq = *sequencer;
    const bool host = type == patterntype::host;
    ShuffledClock& clock = stepClock(type);
    // Without sync the tempo is left alone, since followHostTempoAndPosition has set it from the
    // host; shuffle and steps per beat come from the pattern either way.
    if (syncOn)
        clock.setTempo(host ? seq.getHostPatternTempo() : seq.getNativePatternTempo());
    clock.setShuffle(host ? seq.getHostPatternShuffle() : seq.getNativePatternShuffle());
    clock.setStepsPerBeat(host ? seq.getHostPatternStepsPerBeat() : seq.getNativePatternStepsPerBeat());
}

// Needed after each change to the step clock's tempo or step length, because the aux clock times
// the second pass of the same step and would otherwise run at the old speed.
void DrumMachine::syncAuxClock(PatternType type)
{
    const ShuffledClock& clock = stepClock(type);
    Clock& aux = auxClock(type);
    aux.setTempo(clock.getTempo());
    aux.setStepsPerBeat(clock.getStepsPerBeat());
}

// The sequencer starts first, so the clock is set from the pattern it now stands on.
// nativeStartedByKey is cleared here, so a start by key has to set it after this call.
void DrumMachine::startNativeSequenceWithClock(bool joinRunningTransport)
{
    sequencer->startNativeSequence();
    nativeStartedByKey = false;
    setClockToPattern(patterntype::native, internalSyncOn.get());
    // Joining a transport that already plays waits for the next step instead of sounding one at
    // once in the middle of a step.
    if (joinRunningTransport)
        nativeClock.startOnNextStep();
    else
        nativeClock.start();
    syncAuxClock(patterntype::native);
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
    // Saved before the transport or any step can move it; publishBlockPlayState asks at the end of
    // the block whether it changed.
    sequencer->saveNativePlayPosition();

    const BlockModes modes = readBlockModes();
    // A stop before the block's MIDI output is set up closes the echo notes there.
    const bool hostStopped = followHostTransport(modes);
    const bool requestStopped = takeTransportRequest(modes);

    const int numSamples = buffer.getNumSamples();
    prepareOutputs(buffer);
    // The transport is handled before the output buffer is cleared, so a stop only reports itself
    // there and its note-offs are written here, at position 0.
    const int numSwitchNoteOffs = beginBlockMidi(midi, hostStopped || requestStopped);
    // Comes after the transport stages, so that a clock started in this block is also set, with
    // its aux clock and gate, before the first sample.
    setRunningClocksToPatterns(modes.syncOn);

    runSampleLoop(numSamples, modes);
    // Renders what remains after the last event. The copy to the right channels has to follow, or
    // the end of the block would be missing on the right.
    renderPending();
    copyLeftIntoRightChannels(numSamples);
    midiQueue.advanceBlock(numSamples);

    handMidiOut(midi, numSamples, numSwitchNoteOffs, modes.sequencerOn);
    publishBlockPlayState(modes);
    blockThread.store(std::thread::id(), std::memory_order_relaxed);
}

// One snapshot per block, so that the stages given it agree even if a parameter changes meanwhile.
DrumMachine::BlockModes DrumMachine::readBlockModes() const noexcept
{
    BlockModes modes;
    modes.sequencerOn = internalSequencerOn.get();
    modes.syncOn = internalSyncOn.get();
    modes.hostMode = hostModeOn.get();
    modes.writeMode = patternWriteModeOn.get();
    modes.autoFollow = autoFollowOn.get();
    modes.lengthMode = lengthModeOn.get();
    modes.randomizer = randomizerOn.get();
    modes.tapMode = tapModeOn.get();
    modes.detection = hostPlayDetection.get();
    return modes;
}

// Returns true only when the host went from playing to stopped. With no play head or no position,
// the last known play state stands.
bool DrumMachine::followHostTransport(BlockModes modes)
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return false;
    const auto position = head->getPosition();
    if (!position)
        return false;
    const bool stopped = takeHostPlayChange(position->getIsPlaying(), modes.detection);
    // With sync on the patterns set the tempo, and the host's position is ignored.
    if (!modes.syncOn)
        followHostTempoAndPosition(*position, modes.detection);
    return stopped;
}

// Acts on changes only: a host that keeps playing or stays stopped returns at once. A start begins
// the native sequence only under byTransportChange, while a stop halts both halves whatever the
// detection mode.
bool DrumMachine::takeHostPlayChange(bool hostPlaying, int detection)
{
    if (hostPlaying == hostWasPlaying)
        return false;
    hostWasPlaying = hostPlaying;
    bool stopped = false;
    if (hostPlaying)
    {
        // A sequence already running, for example one started by a key, is not restarted by the
        // host. rejoinHost is set when the sequence was cut off under a playing host, and then the
        // clock waits for the next step.
        if (detection == byTransportChange && !nativeClock.isRunning())
            startNativeSequenceWithClock(rejoinHost);
    }
    else
    {
        stopClocks();
        sequencer->stopHostPattern();
        sequencer->stopNativeSequence();
        nativeStartedByKey = false;
        stopped = true;
    }
    // Both directions reset this, so that after the host stops the first start request differs
    // from the state and is taken.
    transportState = stopRequest;
    rejoinHost = false;
    return stopped;
}

void DrumMachine::followHostTempoAndPosition(const juce::AudioPlayHead::PositionInfo& position, int detection)
{
    if (const auto bpm = position.getBpm())
    {
        hostClock.setTempo(*bpm);
        nativeClock.setTempo(*bpm);
    }
    for (const PatternType type : bothHalves)
        syncAuxClock(type);
    // A stopped host stands still: it never holds the native clock.
    const bool follows =
        hostWasPlaying && (detection == byTransportChange || (nativeStartedByKey && detection == byLowestCNoteOn));
    if (follows)
        if (const auto ppq = position.getPpqPosition())
            nativeClock.setPosition(*ppq);
}

// The exchange takes the request out, so one that cannot be honoured, because the host plays, the
// sequencer is off or the state is already the one asked for, is dropped and not kept for later.
// Returns true only when echo notes have to be closed.
bool DrumMachine::takeTransportRequest(BlockModes modes)
{
    const int request = transportRequest.exchange(noRequest, std::memory_order_relaxed);
    if (request == noRequest || request == transportState.get() || !modes.sequencerOn || hostWasPlaying)
        return false;
    transportState = request;
    if (request == startRequest)
    {
        startNativeSequenceWithClock();
        // The aux clock has nothing to time yet; the first step in the sample loop restarts it.
        nativeAuxClock.stop();
        return false;
    }
    nativeClock.stop();
    sequencer->stopNativeSequence();
    nativeAuxClock.stop();
    nativeStartedByKey = false;
    // In host mode the native sequence sounds nothing: its stop leaves the echo notes open.
    return !modes.hostMode;
}

void DrumMachine::prepareOutputs(juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    // Output numbers beyond this count are not routed. Buffer channels above it are still cleared
    // below, so they stay silent.
    numOutputChannelsInBlock = juce::jmin(buffer.getNumChannels(), getMaxNumOutputChannels(), maxOutputChannels);
    stereoInBlock = outputsMono.get() == 0;
    // One bit per stereo pair, set when a source is routed to it.
    pairsWritten = 0;
    renderedSamples = 0;
    pendingSamples = 0;
    // A buffer that comes cleared is not cleared again.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.clear(c, 0, numSamples);
    for (int c = 0; c < numOutputChannelsInBlock; ++c)
        outputPointers[static_cast<size_t>(c)] = buffer.getWritePointer(c);
}

// Copies the host's events into the queue first, because handMidiOut may replace the contents of
// midi. Returns how many note-offs were written at the start of the block.
int DrumMachine::beginBlockMidi(juce::MidiBuffer& midi, bool closeEchoes)
{
    midiQueue.addEvents(midi);
    midiOutput.clear();
    midiOutputPosition = 0;
    numEchoEvents = 0;
    // The exchange stands on the left of the or, so a waiting request is used up even when
    // closeEchoes alone would do; the other way round it would linger into the next block.
    if (echoNotesOffRequested.exchange(false, std::memory_order_acq_rel) || closeEchoes)
        closeEchoNotesNow();
    // Marks where the leading note-offs end. With the sequencer off, only these bytes of
    // midiOutput reach the host.
    switchNoteOffBytes = midiOutput.data.size();
    return numEchoEvents;
}

// Picks up pattern edits made between blocks. A stopped clock can be skipped because the code that
// starts one sets it from its pattern.
void DrumMachine::setRunningClocksToPatterns(bool syncOn)
{
    for (const PatternType type : bothHalves)
    {
        if (!stepClock(type).isRunning())
            continue;
        setClockToPattern(type, syncOn);
        syncAuxClock(type);
        auxClock(type).setGate(type == patterntype::host ? sequencer->getHostPatternFlam()
                                                         : sequencer->getNativePatternFlam());
    }
}

// The order within a sample matters: incoming events first, then the step clocks, then the aux
// clocks that those steps restart, and taps last, when the current step is settled. Both halves
// advance whichever mode is on; the mode and the sequencer switch decide only which one sounds.
void DrumMachine::runSampleLoop(int numSamples, BlockModes modes)
{
    auto& seq = *sequencer;
    const bool sequencerOn = modes.sequencerOn;
    const bool syncOn = modes.syncOn;
    const bool hostMode = modes.hostMode;
    int nextEvent = midiQueue.nextEventPosition();
    for (int i = 0; i < numSamples;)
    {
        // Samples without an event, a tap, a phase change or a reschedule due
        // do nothing but move the clocks on: they are taken in one go.
        if (nextEvent > i && !isTapPending())
        {
            // The jump ends at whichever comes first: block end, next event or the nearest clock
            // change. At sample 0 of 512, with an event at 100 and a clock quiet for 40 ticks, 40
            // samples are skipped and sample 40 goes through the full path.
            std::int64_t quiet = juce::jmin(numSamples, nextEvent) - i;
            forEachClock([&quiet](const Clock& clock) { quiet = juce::jmin(quiet, clock.getQuietTicks()); });
            if (quiet > 0)
            {
                forEachClock([quiet](Clock& clock) { clock.skipQuietTicks(quiet); });
                const int n = static_cast<int>(quiet);
                midiOutputPosition += n;
                pendingSamples += n;
                i += n;
                continue;
            }
        }

        // Less than or equal, so that an event stamped before the current sample is still taken.
        if (nextEvent <= i)
        {
            bool firstEvent = true;
            while (midiQueue.nextEventAt(i, eventHolder))
            {
                // Events on the same sample need one render between them, as no sample passes from
                // one to the next.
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
            stepClock(hostMode ? patterntype::host : patterntype::native).setDirty();

        if (hostClock.tick() && hostClock.isStepOn())
        {
            renderPending();
            // The first step after a start plays the position as it stands; advancing here would
            // skip the pattern's opening step.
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
            // Set between advancing and playing, so that the step runs with the tempo, shuffle and
            // step length of the pattern the sequence has now reached.
            setClockToPattern(patterntype::native, syncOn);
            if (sequencerOn && !hostMode)
                seq.playNativeStep(false);
            syncAuxClock(patterntype::native);
            nativeAuxClock.restart();
        }

        // Each step restarts this clock, and its step-off, placed by the flam gate, plays the
        // second pass. It is then stopped, so a step gets one second pass at most.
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

        // These three move together here and in the quiet jump. The current sample is counted
        // after its events, so a render before an event never includes the sample the event falls
        // on.
        ++midiOutputPosition;
        ++pendingSamples;
        ++i;
    }
}

// With the sequencer on, the echo notes replace the host's MIDI. With it off, the host's events
// pass through untouched unless note-offs must lead them or a time stamp lies outside the block;
// echoes written later in such a block are not sent.
void DrumMachine::handMidiOut(juce::MidiBuffer& midi, int numSamples, int numSwitchNoteOffs, bool sequencerOn)
{
    if (sequencerOn)
    {
        // The echo notes were written in time order: copied whole.
        midi.clear();
        midi.data.addArray(midiOutput.data.begin(), midiOutput.data.size());
    }
    else if (numSwitchNoteOffs > 0
             || (!midi.isEmpty() && (midi.getFirstEventTime() < 0 || midi.getLastEventTime() >= numSamples)))
        stampHostMidiInsideTheBlock(midi, numSamples);
}

// A host pattern is followed only with auto follow or tap mode on, and neither length mode nor
// randomizer. The native part is also followed whenever write mode is off, whatever the other
// modes.
void DrumMachine::publishBlockPlayState(BlockModes modes)
{
    auto& seq = *sequencer;
    bool followed = false;
    if (modes.sequencerOn)
    {
        const bool quietModes = !modes.lengthMode && !modes.randomizer;
        const bool follow = quietModes && (modes.autoFollow || modes.tapMode);
        if (modes.hostMode)
        {
            if (follow && hostClock.isRunning())
                followed = seq.followPlayingHostPattern();
        }
        else if ((!modes.writeMode || follow) && nativeClock.isRunning())
            followed = seq.followPlayingNativePart();
    }
    if (followed || seq.hasNativePlayPositionChanged())
        requestPatternStates();
    publishPlayState();
}

// Has to run before anything that changes the sound, since samples still pending belong to the
// state before the change. A second call on the same sample does nothing.
void DrumMachine::renderPending()
{
    if (pendingSamples > 0)
        renderRun(pendingSamples);
    pendingSamples = 0;
}

void DrumMachine::renderRun(int numSamples)
{
    // The write position moves on even without a core, so later runs keep their place in the
    // block.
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
    // Output numbers count from 1, and 0 or less routes nowhere. In stereo with 8 channels, output
    // 3 becomes pair 2 and channel 4, while output 5 is beyond the 4 pairs and is dropped. Sources
    // sharing a channel join one route and are summed.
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

    // Works in chunks so that renderFrames never has to hold more than framesPerChunk frames. Each
    // frame has one slot per source, so a source's successive samples lie frameSize apart.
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

// Only left channels are rendered in stereo. Bit 2 of pairsWritten, for example, copies channel 4
// to 5; a pair with no source is already silent from the clearing.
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
    // One solo anywhere overrides all the mutes: a track both soloed and muted sounds, and a track
    // neither soloed nor muted is silent. Without a solo, the mutes alone decide.
    bool anySolo = false;
    for (const auto& s : soloed)
        anySolo = anySolo || s.get() != 0;
    for (int i = 0; i < numInstruments; ++i)
    {
        const auto index = static_cast<size_t>(i);
        enabled[index] = anySolo ? (soloed[index].get() != 0 ? 1 : 0) : (muted[index].get() != 0 ? 0 : 1);
    }
}

// A muted instrument returns early and leaves no activity flag and no echo note. Indexes from
// numInstruments up to numTracks have neither mute nor echo and go straight to the core.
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

// The accents add up: a step with its own accent under an active accent track gets the base level
// plus both, the track's share scaled by accentLevel.
void DrumMachine::triggerAccented(int instrument, bool stepAccented, bool accentTrackOn)
{
    double level = getBaseTriggerLevel();
    level += accentTrackOn ? getAccentTrackLevel() * accentLevel.get() : 0.0;
    level += stepAccented ? getStepAccentLevel() : 0.0;
    triggerInstrument(instrument, static_cast<float>(level));
}

// Sends a note on every key mapped to the instrument, after closing its earlier notes so that
// repeated hits do not pile up open ones.
void DrumMachine::sendNoteOnEcho(int instrument, float level)
{
    if (instrument < 0 || instrument >= numInstruments)
        return;
    if (noteEchoOn[static_cast<size_t>(instrument)])
        sendNoteOffEcho(instrument);

    const float scaled = level * 127.0f;
    // Truncated and held to 0 to 127: level 0.5 gives 63.5 and so 63, level 1.2 gives 127.
    const int velocity = scaled >= 127.0f ? 127 : (scaled > 0.0f ? static_cast<int>(scaled) : 0);
    auto& keys = echoKeys[static_cast<size_t>(instrument)];
    // A key is marked only if its note was really written, so that note-offs match what went out.
    // Key 70 is bit 6 of word 1.
    for (int key = 0; key < DrumMap::numKeys; ++key)
        if (drumMap.getInstrument(key) == instrument && writeEchoNote(true, key, velocity))
            keys[static_cast<size_t>(key / 64)] |= std::uint64_t { 1 } << (key % 64);
    noteEchoOn[static_cast<size_t>(instrument)] = true;
}

void DrumMachine::sendNoteOffEcho(int instrument)
{
    if (instrument < 0 || instrument >= numInstruments || !noteEchoOn[static_cast<size_t>(instrument)])
        return;
    // On the keys the notes went out on: the drum map may have changed since.
    auto& keys = echoKeys[static_cast<size_t>(instrument)];
    for (int key = 0; key < DrumMap::numKeys; ++key)
        if ((keys[static_cast<size_t>(key / 64)] & (std::uint64_t { 1 } << (key % 64))) != 0)
            writeEchoNote(false, key, 0);
    keys = {};
    noteEchoOn[static_cast<size_t>(instrument)] = false;
}

// Note-ons are refused once only numKeys places are left, which keeps room for the note-offs of
// the notes already open. A refused note returns false and is not marked as open.
bool DrumMachine::writeEchoNote(bool on, int key, int velocity)
{
    // A key is open for one instrument at a time (each note-on closes its
    // instrument's notes first), so the open notes never need more note-offs
    // than there are keys.
    if (numEchoEvents >= (on ? maxEchoEvents - DrumMap::numKeys : maxEchoEvents))
        return false;
    const juce::uint8 bytes[3] = { static_cast<juce::uint8>(on ? 0x90 : 0x80), static_cast<juce::uint8>(key & 0x7f),
                                   static_cast<juce::uint8>(velocity & 0x7f) };
    // midiOutputPosition never decreases within a block, so appending keeps the time order.
    midibuffer::appendInOrder(midiOutput, bytes, 3, midiOutputPosition);
    ++numEchoEvents;
    return true;
}

// In a block of 256 samples the positions are held to 0 to 255; the jmax keeps the limit at 0 for
// an empty block.
void DrumMachine::stampHostMidiInsideTheBlock(juce::MidiBuffer& midi, int numSamples)
{
    // The host's events go back stamped inside the block, after the note-offs
    // of a switch of the internal sequencer, which lead at sample 0.
    MidiEventQueue::clampPositions(midi, juce::jmax(0, numSamples - 1));
    if (switchNoteOffBytes > 0)
        midi.data.insertArray(0, midiOutput.data.begin(), switchNoteOffBytes);
}

// Packs one state per track into a single 64-bit word, track t starting at bit t * tapBits, so a
// tap on several tracks arrives whole and without a lock. With no track chosen, or the state off,
// nothing is handed over.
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
    // Replaces the fields of the tapped tracks and keeps the others, so an untaken tap on another
    // track survives. On failure taps is reloaded and the merge is done again; the release pairs
    // with the acquire in takeHandedOverTaps.
    while (!pendingTaps.compare_exchange_weak(taps, (taps & ~tapped) | tap, std::memory_order_release,
                                              std::memory_order_relaxed))
    {
    }
}

// Looks without taking: the tap stays pending for the audio thread. A track out of range reads as
// off.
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
    auto& seq = *sequencer;
    const int tracks = juce::jmin(::numTracks, seq.numTracks);
    // A zero field means no new tap and leaves the track's recorded step as it is.
    for (int t = 0; t < tracks; ++t)
        if (const auto state = static_cast<StepState>((taps >> (t * tapBits)) & tapStateMask))
            seq.setRecordedStep(t, state);
}

void DrumMachine::applyPendingTaps()
{
    auto& seq = *sequencer;
    const bool hostMode = hostModeOn.get();
    const PatternType type = hostMode ? patterntype::host : patterntype::native;
    Clock& clock = stepClock(type);
    const int tracks = juce::jmin(numTracks, seq.numTracks);

    auto sound = [this, &seq](int track, StepState state) {
        // Only the accented tap state adds the step accent; other states sound at the base level.
        const double level =
            getBaseTriggerLevel() + (state == seq.getAccentedTapStepState() ? getStepAccentLevel() : 0.0);
        triggerInstrument(track, static_cast<float>(level));
    };

    bool anyTapped = false;
    // Nearer to the next step, the taps are neither recorded nor sounded here. They stay in the
    // sequencer as recorded steps and are handed to deferRecording.
    if (clock.isRunning() && !clock.isCloserToCurrentStep())
    {
        for (int t = 0; t < tracks; ++t)
            anyTapped = anyTapped || seq.getRecordedStep(t) != 0;
        seq.deferRecording(type);
    }
    else
    {
        // With the clock stopped there is no step to record into, so the taps are only sounded.
        const bool record = clock.isRunning();
        for (int t = 0; t < tracks; ++t)
        {
            const StepState state = seq.getRecordedStep(t);
            if (state == 0)
                continue;
            anyTapped = true;
            if (record)
                seq.recordStep(t, state, type);
            sound(t, state);
        }
        // Emptied once used, or the next call would record and sound the same taps again.
        for (int t = 0; t < tracks; ++t)
            seq.setRecordedStep(t, 0);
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
    // The low four bits hold the channel and are dropped, so messages on all channels are treated
    // alike: 0x93 is handled as the note-on 0x90.
    const int status = data[0] & 0xf0;
    auto& seq = *sequencer;

    if (status == 0xb0)
    {
        if (message.getRawDataSize() >= 2 && data[1] == allNotesOffController)
        {
            stopSequencesAndClocks();
            closeEchoNotesNow();
            // Hosts send it on locate, loop and panic: a sequence that follows
            // the host's transport starts again in the next block while it
            // plays, on the next step of the host's position.
            rejoinHost = hostWasPlaying;
            hostWasPlaying = false;
        }
        else
            midiControl->processControllerMessage(message);
        return;
    }

    if (status == 0xc0)
    {
        // Program numbers without a preset are ignored.
        if (message.getRawDataSize() >= 2 && data[1] < numPresets)
            selectPreset(data[1]);
        return;
    }

    if ((status != 0x90 && status != 0x80) || message.getRawDataSize() < 3)
        return;

    const int key = data[1] & 0x7f;
    const int velocity = data[2] & 0x7f;
    // By MIDI convention a note-on with velocity 0 is a release.
    const bool noteOn = status == 0x90 && velocity > 0;

    // Incoming notes play instruments only while the internal sequencer is off. There is no return
    // afterwards, so the same key can also start a pattern below.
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
            // Read before startHostPattern can change the index. Two presses of one key give 1 and
            // 2, and two releases give 1 and 0. A press for another pattern begins again at 1, and
            // the old key's release then no longer matches the index.
            hostPatternKeyCount = seq.getHostPatternIndex() == pattern ? hostPatternKeyCount + 1 : 1;
            seq.startHostPattern(pattern);
            setClockToPattern(patterntype::host, internalSyncOn.get());
            // Stopped and started again, so that a pattern retriggered while playing begins at
            // this sample with a first step.
            if (hostClock.isRunning())
                hostClock.stop();
            hostClock.start();
            syncAuxClock(patterntype::host);
            if (hostAuxClock.isRunning())
                hostAuxClock.stop();
            hostAuxClock.setGate(seq.getHostPatternFlam());
        }
        else if (seq.getHostPatternIndex() == pattern && hostPatternKeyCount > 0)
        {
            // A release with no press counted (hosts send them on stop) is
            // ignored: below 0 the count would never reach 0 again.
            --hostPatternKeyCount;
            // The pattern stops only when the last counted press is released. Without note-off
            // mode it plays on after the release.
            if (hostPatternKeyCount == 0 && noteOffModeOn.get())
            {
                seq.stopHostPattern();
                if (hostClock.isRunning())
                    hostClock.stop();
                if (hostAuxClock.isRunning())
                    hostAuxClock.stop();
                // Outside host mode the open echo notes do not come from this pattern, so they are
                // left alone.
                if (hostModeOn.get())
                    closeEchoNotesNow();
            }
        }
    }

    if (key == 0 && noteOn && hostPlayDetection.get() == byLowestCNoteOn && !nativeClock.isRunning())
    {
        startNativeSequenceWithClock();
        // Set after the start, which clears it. It lets the native clock follow the host's
        // position under this detection mode while the host plays.
        nativeStartedByKey = true;
        // One Start/Stop press then stops it.
        transportState = startRequest;
    }
}
