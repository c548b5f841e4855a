/*
 * Works out what the panel shows from the mode flags, the track selection, the clocks and the
 * sequencer, and writes it to the state parameters. Switches and editing operations change the
 * data first and then call updaters, which read the current values again instead of being told
 * what changed. Because one flag feeds several lights, updaters call one another. The step and
 * pattern updaters publish only on the message thread and outside the block; otherwise they leave
 * a request bit, which handleFrontPanelRequests collects later.
 */
#include "drummachine/DrumMachine.h"

using namespace drumids;

// The front panel: mode switches, the terms built on the modes, the updaters
// that publish them into the state parameters, and the editing operations
// behind the step buttons, the selection and the clipboard.

static_assert(std::atomic<std::thread::id>::is_always_lock_free, "the block marks its thread without waiting");

namespace
{
constexpr int numPanelSteps = 16;
} // namespace

//==============================================================================
// Requests from the block

void DrumMachine::raiseFrontPanelRequest(int request) noexcept
{
    // Requests are collected as bits, so several raised before the update runs merge into one
    // pass. The bit is set before the trigger, so the triggered update finds it.
    frontPanelRequests.fetch_or(request, std::memory_order_acq_rel);
    frontPanelUpdater.triggerAsyncUpdate();
}

void DrumMachine::requestStepStates()
{
    raiseFrontPanelRequest(stepStatesRequest);
}

void DrumMachine::requestPatternStates()
{
    raiseFrontPanelRequest(patternStatesRequest);
}

// Being on the message thread is not enough: a block may be processed on that very thread, and
// publishing must then still be put off. Without a message manager the answer is false as well.
bool DrumMachine::mayPublishNow() const
{
    return blockThread.load(std::memory_order_relaxed) != std::this_thread::get_id()
           && juce::MessageManager::existsAndIsCurrentThread();
}

void DrumMachine::handleFrontPanelRequests()
{
    // Takes and clears all bits in one step. A request raised while this pass runs stays set for
    // the next one instead of being lost.
    const int requests = frontPanelRequests.exchange(0, std::memory_order_acq_rel);
    if ((requests & playStateRequest) != 0)
        setState(nativeModeReadyStateId, isNativeReady());
    // The pattern update includes the step update, so a step request made alongside it needs no
    // pass of its own.
    if ((requests & patternStatesRequest) != 0)
        updatePatternStates();
    else if ((requests & stepStatesRequest) != 0)
        updateStepStates();
}

// The play parameter is written at once on whichever thread calls. The ready light and the step
// lights also depend on the clock, but are left to the deferred request.
void DrumMachine::publishPlayState()
{
    // Against the value last published, not the block's start: clocks are
    // also stopped outside blocks (releaseResources), and the light must
    // follow them then too.
    const bool running = nativeClock.isRunning();
    if (running == publishedPlayState.get())
        return;
    publishedPlayState = running;
    parameterManager.setBoolValueOf(playStateId, running);
    raiseFrontPanelRequest(playStateRequest | stepStatesRequest);
}

void DrumMachine::closeEchoNotes() noexcept
{
    // The echo buffer belongs to the block: the next one writes the note-offs.
    echoNotesOffRequested.store(true, std::memory_order_release);
}

void DrumMachine::setState(int id, bool on)
{
    parameterManager.setBoolValueOf(id, on);
}

//==============================================================================
// Terms

bool DrumMachine::isEditMode() const
{
    // Host mode always edits; native mode edits only with the write flag set. While the internal
    // sequencer is on, exactly one of this and isNativePlayMode is true.
    return internalSequencerOn.get() && (patternWriteModeOn.get() || hostModeOn.get());
}

bool DrumMachine::isNativePlayMode() const
{
    return internalSequencerOn.get() && !patternWriteModeOn.get() && !hostModeOn.get();
}

bool DrumMachine::isNativeReady() const
{
    return isNativePlayMode() && !nativeClock.isRunning();
}

bool DrumMachine::isAutoFollowActive() const
{
    // Tap mode follows playback even with the auto follow flag off, and length mode suppresses
    // following even with it on.
    return isEditMode() && !lengthModeOn.get() && (autoFollowOn.get() || tapModeOn.get());
}

bool DrumMachine::isRandomizerActive() const
{
    return isEditMode() && randomizerOn.get();
}

bool DrumMachine::isRandomizerFilled() const
{
    // The null test lets callers ask before a sequencer exists. They may use the sequencer without
    // a further test once this has returned true.
    return isRandomizerActive() && sequencer != nullptr && sequencer->isRandomized();
}

bool DrumMachine::isLengthModeActive() const
{
    return isEditMode() && lengthModeOn.get();
}

bool DrumMachine::isFlamModeActive() const
{
    return isEditMode() && flamModeOn.get();
}

//==============================================================================
// Mode switches

void DrumMachine::setInternalSequencerOn(bool on)
{
    // Only a real change ends the echo notes, but the lights are published either way, so calling
    // with the present value works as a refresh.
    if (on != internalSequencerOn.get())
    {
        internalSequencerOn = on;
        closeEchoNotes();
    }
    updateInternalSequencerState();
}

void DrumMachine::setHostMode(bool on)
{
    if (on != hostModeOn.get())
    {
        hostModeOn = on;
        if (patternInClipboard)
            clearClipboard();
    }
    updateHostModeState();
}

void DrumMachine::setRandomizerOn(bool on)
{
    // Without a change only the lights are refreshed. Going on would undo a shown randomization or
    // replace its backup.
    if (on == randomizerOn.get())
    {
        updateRandomizerStates();
        return;
    }
    randomizerOn = on;
    auto& seq = *sequencer;
    if (on)
    {
        // Length mode and tap mode give way to the randomizer. setTapModeOn calls back into this
        // method only when switched on, so the two cannot recurse endlessly.
        lengthModeOn = false;
        updateLengthModeState();
        setTapModeOn(false);
        // The target is set before the backup, which reads it back, and the backup is made before
        // any randomization can change the pattern.
        seq.resetRandomizer();
        seq.setRandomizerTarget(seq.getEditedPattern());
        seq.backupPattern(seq.getRandomizerTarget());
    }
    else
    {
        // Undone while the target is still set; after the next two calls the randomizer no longer
        // refers to the pattern.
        if (seq.isRandomized())
            seq.undoRandomization();
        seq.setRandomizerTarget(nullptr);
        seq.resetRandomizer();
    }
    updateRandomizerStates();
}

void DrumMachine::setTapModeOn(bool on)
{
    if (on != tapModeOn.get())
    {
        tapModeOn = on;
        if (on)
        {
            lengthModeOn = false;
            updateLengthModeState();
            setRandomizerOn(false);
        }
    }
    updateTapModeState();
}

void DrumMachine::toggleFlamMode()
{
    flamModeOn = !flamModeOn.get();
    setState(flamModeStateId, isFlamModeActive());
    updateStepStates();
}

// Gives the step to show as playing, or -1 for none. In either edit mode a step is returned only
// if the edited pattern is the one being played, so the running light never appears on another
// pattern's steps.
int DrumMachine::getPlayingStep()
{
    if (!internalSequencerOn.get())
        return -1;
    // The step buttons show the length in this mode, so there is no running light. The length flag
    // alone does not count: in native play mode it is ignored.
    if (isEditMode() && lengthModeOn.get())
        return -1;
    auto& seq = *sequencer;
    if (hostModeOn.get())
        return hostClock.isRunning() && seq.isEditingPlayingHostPattern() ? seq.getHostStep() : -1;
    if (!nativeClock.isRunning())
        return -1;
    if (patternWriteModeOn.get() && !seq.isEditingPlayingNativePart())
        return -1;
    return seq.getNativeStep();
}

//==============================================================================
// Updaters

void DrumMachine::updateInternalSequencerState()
{
    // Nearly every light includes this flag in its condition, which is why one switch sets off
    // such a wide round of updates.
    setState(internalSequencerStateId, internalSequencerOn.get());
    requestHostDisplayUpdate();
    updateInternalSyncState();
    updateHostModeState();
    updateNoteOffState();
    updateWriteModeState();
    updateTempoState();
    updateScaleStates();
    updatePatternNumberState();
    setState(nativeModeReadyStateId, isNativeReady());
    updateStepBlinkingStates();
}

void DrumMachine::updateInternalSyncState()
{
    setState(internalSyncStateId, internalSequencerOn.get() && internalSyncOn.get());
    updateTempoState();
}

void DrumMachine::updateHostModeState()
{
    setState(hostModeStateId, internalSequencerOn.get() && hostModeOn.get());
    requestHostDisplayUpdate();
    // Switching host mode can enter or leave edit mode, so everything derived from edit mode is
    // published again here.
    updateWriteModeState();
    updatePatternNameState();
    updatePatternNumberState();
    setState(nativeModeReadyStateId, isNativeReady());
    updateStepBlinkingStates();
    updateTempoState();
    updateScaleStates();
}

void DrumMachine::updateNoteOffState()
{
    setState(noteOffStateId, internalSequencerOn.get() && noteOffModeOn.get());
}

void DrumMachine::updateWriteModeState()
{
    auto& seq = *sequencer;
    const bool editMode = isEditMode();
    // In edit mode the pattern to edit is chosen first, since the updates below read it: the
    // playing host pattern in host mode, the playing part if the native clock runs, otherwise the
    // start pattern.
    if (editMode)
    {
        bool changed = false;
        if (hostModeOn.get())
            changed = seq.followPlayingHostPattern();
        else if (nativeClock.isRunning())
            changed = seq.followPlayingNativePart();
        else
            changed = seq.selectStartPatternForEditing();
        // The full pattern update is needed on a change because flam and shuffle are not covered
        // by the calls below.
        if (changed)
            updatePatternStates();
    }
    updateAutoFollowState();
    updateRandomizerStates();
    updateLengthModeState();
    updateTapModeState();
    setState(flamModeStateId, isFlamModeActive());
    updateStepStates();
    updateSelectionStates();
    updateStepLengthStates();
    updateStepStates();
    updatePatternNumberState();
    updatePatternNameState();
    setState(patternNameEditionStateId, editMode);
    updateTempoState();
    setState(nativeModeReadyStateId, isNativeReady());
    updateStepBlinkingStates();
    setState(writeModeStateId, editMode);
    // On exactly when the write mode event is accepted: sequencer on and host mode off.
    setState(writeModeActivityId, internalSequencerOn.get() && !hostModeOn.get());
}

void DrumMachine::updateAutoFollowState()
{
    setState(autoFollowStateId, isAutoFollowActive());
    setState(patternNameEditionStateId, isEditMode());
}

void DrumMachine::updateLengthModeState()
{
    setState(lengthModeStateId, isLengthModeActive());
    updateStepStates();
    updateAutoFollowState();
}

// Tap mode hides the track selection and makes auto follow active, so both are published again
// along with its own light.
void DrumMachine::updateTapModeState()
{
    setState(tapModeStateId, isEditMode() && tapModeOn.get());
    updateStepStates();
    updateAutoFollowState();
    updateSelectionStates();
}

// Keeps one rule: while the randomizer is active, its target is the pattern being edited. If the
// target already matches, nothing is touched and a shown randomization stays.
void DrumMachine::keepRandomizerOnShownPattern()
{
    if (!isRandomizerActive() || sequencer == nullptr)
        return;
    auto& seq = *sequencer;
    auto* shown = seq.getEditedPattern();
    if (seq.getRandomizerTarget() == shown)
        return;
    // The editing moved by other means than Prev and Next: a randomization
    // still shown on the old pattern is taken back, the new one backed up.
    if (seq.isRandomized())
        seq.undoRandomization();
    seq.resetRandomizer();
    seq.setRandomizerTarget(shown);
    seq.backupPattern(shown);
}

void DrumMachine::updateRandomizerStates()
{
    // Has to come first, because it may take back a randomization and the lights below are read
    // from the result.
    keepRandomizerOnShownPattern();
    setState(randomizerStateId, isRandomizerActive());
    updateRandomizerFillStates();
    updateRandomizerTrackStates();
    updateRandomizerSelectionStates();
    updateStepStates();
}

void DrumMachine::updateRandomizerFillStates()
{
    // While the randomizer is active exactly one of these two lights is on; otherwise both are
    // off.
    setState(randomizerFilledId, isRandomizerFilled());
    setState(randomizerNotFilledId, isRandomizerActive() && !sequencer->isRandomized());
}

void DrumMachine::updateRandomizerTrackStates()
{
    const bool filled = isRandomizerFilled();
    for (int t = 0; t < numTracks; ++t)
    {
        const bool randomized = filled && sequencer->isTrackRandomized(t);
        setState(firstRandStateId + t, randomized);
    }
}

void DrumMachine::updateRandomizerSelectionStates()
{
    const bool filled = isRandomizerFilled();
    for (int t = 0; t < numTracks; ++t)
        setState(firstRandSelectionId + t, filled && t == randomizerTrack.get());
}

void DrumMachine::updateSelectionState(int track)
{
    if (track < 0 || track >= numTracks)
        return;
    // Only the light is suppressed in tap mode; the selection itself is kept, and taps still use
    // it.
    const bool shown = isEditMode() && !tapModeOn.get() && selectedTracks[static_cast<size_t>(track)];
    setState(firstSelectionId + track, shown);
}

void DrumMachine::updateSelectionStates()
{
    for (int t = 0; t < numTracks; ++t)
        updateSelectionState(t);
}

void DrumMachine::updatePatternNumberState()
{
    auto& seq = *sequencer;
    // 0 stands for a switched-off sequencer. Native patterns are numbered from 1, so index 0 shows
    // 1, while host patterns show the key that belongs to them, starting at firstHostPatternKey.
    int number = 0;
    if (!internalSequencerOn.get())
        number = 0;
    else if (hostModeOn.get())
        number = seq.getEditedPatternIndex() + firstHostPatternKey;
    else if (patternWriteModeOn.get())
        number = seq.getEditedPatternIndex() + 1;
    else
        number = seq.getNativePatternIndex() + 1;
    parameterManager.setIntValueOf(patternNumberId, number);
}

void DrumMachine::updatePatternNameState()
{
    auto& seq = *sequencer;
    juce::String name;
    if (!internalSequencerOn.get())
        name = {};
    else if (isEditMode())
        name = seq.getEditedPatternName();
    else
        name = seq.getNativePatternName();
    parameterManager.setTextOf(patternNameId, name);
}

void DrumMachine::updateStepLengthStates()
{
    auto& seq = *sequencer;
    int length = 0;
    if (!internalSequencerOn.get())
        length = 0;
    else if (isEditMode())
        length = seq.getEditedPatternLength();
    else
        length = seq.getNativePatternLength();
    // A length of 12 lights steps 0 to 11 and leaves 12 to 15 dark; a length of 0 leaves all of
    // them dark.
    for (int s = 0; s < numPanelSteps; ++s)
        setState(firstStepLengthStateId + s, s < length);
}

void DrumMachine::updateTempoState()
{
    auto& seq = *sequencer;
    double tempo = 0.0;
    if (!internalSequencerOn.get())
        tempo = 0.0;
    else if (isEditMode())
        tempo = seq.getEditedPatternTempo();
    else
        tempo = seq.getNativePatternTempo();
    parameterManager.setValueOf(patternTempoId, static_cast<float>(tempo));
    setState(patternTempoStateId, isEditMode() && internalSyncOn.get());
}

void DrumMachine::updateScaleStates()
{
    auto& seq = *sequencer;
    // No scale equals -1, so all four lights go out when the sequencer is off.
    int stepsPerBeat = -1;
    if (!internalSequencerOn.get())
        stepsPerBeat = -1;
    else if (isEditMode())
        stepsPerBeat = seq.getEditedPatternStepsPerBeat();
    else
        stepsPerBeat = seq.getNativePatternStepsPerBeat();
    setState(scale6StateId, stepsPerBeat == 6);
    setState(scale3StateId, stepsPerBeat == 3);
    setState(scale8StateId, stepsPerBeat == 8);
    setState(scale4StateId, stepsPerBeat == 4);
}

void DrumMachine::updateStepStates()
{
    // In the block or off the message thread only a request is left, and handleFrontPanelRequests
    // calls this method again.
    if (!mayPublishNow())
    {
        requestStepStates();
        return;
    }
    stepStatesHook1();
    stepStatesHook2();
    updateStepBlinkingStates();
}

void DrumMachine::updatePatternStates()
{
    if (!mayPublishNow())
    {
        requestPatternStates();
        return;
    }
    auto& seq = *sequencer;
    // The target is corrected before the lights are read, because the edited pattern may have just
    // changed.
    keepRandomizerOnShownPattern();
    updateRandomizerFillStates();
    updateStepStates();
    updateStepLengthStates();
    updatePatternNumberState();
    updatePatternNameState();
    parameterManager.setValueOf(patternFlamId, static_cast<float>(seq.getEditedPatternFlam()));
    parameterManager.setValueOf(patternShuffleId, static_cast<float>(seq.getEditedPatternShuffle()));
    updateTempoState();
    updateScaleStates();
    setState(nativeModeReadyStateId, isNativeReady());
    updateStepBlinkingStates();
}

void DrumMachine::updateStepBlinkingStates()
{
    const bool nativePlay = isNativePlayMode();
    const bool allOn = isLengthModeActive();
    for (int s = 0; s < numPanelSteps; ++s)
    {
        bool blinking = allOn;
        // Length mode needs edit mode and so never coincides with native play; replacing the value
        // here loses nothing.
        if (nativePlay)
            blinking = sequencer->isStepBlinking(s);
        setState(firstStepBlinkingId + s, blinking);
    }
}

void DrumMachine::randomizationEnded()
{
    updateRandomizerStates();
}

//==============================================================================
// Editing

void DrumMachine::selectInstrument(int track)
{
    if (track < 0 || track >= numTracks)
        return;
    // Tap mode hides the selection lights, so the new selection is stored but not shown until it
    // ends.
    const bool shown = isEditMode() && !tapModeOn.get();
    for (int t = 0; t < numTracks; ++t)
    {
        auto& selected = selectedTracks[static_cast<size_t>(t)];
        if (selected == (t == track))
            continue;
        selected = t == track;
        setState(firstSelectionId + t, shown && selected);
    }
    parameterManager.setIntValueOf(instrumentSelectionId, track);
    // The second parameter counts with the accent in front: instrument 0 becomes 1, and a track
    // beyond the instruments becomes 0.
    parameterManager.setIntValueOf(instrumentSelectionAccentFirstId, track < numInstruments ? track + 1 : 0);
    updateStepStates();
}

void DrumMachine::nextRandomization()
{
    sequencer->nextRandomization(selectedTracks.data(), isFlamModeActive());
    endRandomizationStep();
}

void DrumMachine::previousRandomization()
{
    sequencer->previousRandomization(selectedTracks.data(), isFlamModeActive());
    endRandomizationStep();
}

void DrumMachine::endRandomizationStep()
{
    auto& seq = *sequencer;
    const int shownTrack = randomizerTrack.get();
    const bool shownTrackRandomized = seq.isTrackRandomized(shownTrack);
    // If the track on show was not part of this randomization, the lights move to the first
    // selected track.
    if (seq.isRandomized() && !shownTrackRandomized)
    {
        int first = -1;
        for (int t = 0; t < numTracks && first < 0; ++t)
            if (selectedTracks[static_cast<size_t>(t)])
                first = t;
        randomizerTrack = first;
        updateRandomizerStates();
    }
    updateRandomizerStates();
}

void DrumMachine::restartRandomizer()
{
    auto& seq = *sequencer;
    // Leaves the existing backup in place while a randomization is shown; otherwise the edited
    // pattern is backed up afresh.
    if (!isRandomizerActive() || seq.isRandomized())
        return;
    seq.resetRandomizer();
    seq.setRandomizerTarget(seq.getEditedPattern());
    seq.backupPattern(seq.getRandomizerTarget());
}

void DrumMachine::copySelectedTracks()
{
    numClipboardTracks = 0;
    tracksInClipboard = false;
    for (int t = 0; t < numTracks; ++t)
    {
        const auto index = static_cast<size_t>(t);
        // Written for unselected tracks too, so no mark from an earlier copy remains.
        clipboardTracks[index] = selectedTracks[index];
        if (!selectedTracks[index])
            continue;
        ++numClipboardTracks;
        tracksInClipboard = true;
        sequencer->copyTrack(t);
    }
    patternInClipboard = false;
    setState(clipboardTracksStateId, tracksInClipboard);
    setState(clipboardPatternStateId, false);
}

void DrumMachine::pasteTracks()
{
    if (!tracksInClipboard)
        return;
    auto& seq = *sequencer;
    // A single copied track goes to every selected track: copy track 3, select 5 and 6, and both
    // receive it. Several copied tracks go back to their own positions, whatever is selected, so 1
    // and 4 paste onto 1 and 4 of the edited pattern.
    if (numClipboardTracks == 1)
    {
        int source = 0;
        while (source < numTracks && !clipboardTracks[static_cast<size_t>(source)])
            ++source;
        for (int t = 0; t < numTracks; ++t)
            if (selectedTracks[static_cast<size_t>(t)])
                seq.pasteTrack(source, t);
    }
    else
    {
        for (int t = 0; t < numTracks; ++t)
            if (clipboardTracks[static_cast<size_t>(t)])
                seq.pasteTrack(t, t);
    }
    updatePatternStates();
}

void DrumMachine::clearClipboard()
{
    // Only the flags are reset. The track marks remain, but pasteTracks does not read them without
    // its flag.
    tracksInClipboard = false;
    patternInClipboard = false;
    setState(clipboardTracksStateId, false);
    setState(clipboardPatternStateId, false);
}

void DrumMachine::pressStep(int step)
{
    auto& seq = *sequencer;
    // Buttons beyond the pattern's length do nothing: with length 12 the indices 12 to 15 are
    // ignored.
    if (step < 0 || step >= seq.getEditedPatternLength())
        return;

    int numSelected = 0;
    int first = -1;
    for (int t = 0; t < numTracks; ++t)
        if (selectedTracks[static_cast<size_t>(t)])
        {
            ++numSelected;
            if (first < 0)
                first = t;
        }

    const bool flam = isFlamModeActive();
    // Several tracks move together. If they all hold the same state at this step, the next state
    // follows from it; if they differ, it follows from the mixed state. Either way one result is
    // written to all of them, so they agree after a single press.
    if (numSelected > 1)
    {
        StepState common = seq.getEditedStep(first, step);
        for (int t = first + 1; t < numTracks; ++t)
            if (selectedTracks[static_cast<size_t>(t)] && seq.getEditedStep(t, step) != common)
            {
                common = seq.getMixedStepState();
                break;
            }
        const StepState next = seq.getNextStepState(common, flam);
        for (int t = 0; t < numTracks; ++t)
            if (selectedTracks[static_cast<size_t>(t)])
                seq.setEditedStep(t, step, next);
    }
    else if (first >= 0)
    {
        seq.cycleEditedStep(first, step, flam);
    }
    updateStepStates();
}

void DrumMachine::tap()
{
    // The tap methods pass on the selection and a step state; they write nothing into the pattern
    // and publish no lights themselves.
    handOverTap(selectedTracks, sequencer->getTapStepState());
}

void DrumMachine::tapAccented()
{
    handOverTap(selectedTracks, sequencer->getAccentedTapStepState());
}

void DrumMachine::tapFlam()
{
    handOverTap(selectedTracks, sequencer->getFlamTapStepState());
}
