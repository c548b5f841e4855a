/*
 * Gives the sequencer's panel events their names and turns an incoming event id into a change of
 * mode, selection, pattern, clipboard or transport request. handleEvent sorts ids by range between
 * an instrument handler and a sequencer handler, and passes on to the base class whatever they
 * answer with false. A handler first changes the flag or the pattern and then calls the updaters
 * that publish the result, so the lights follow the new state. An event that does not apply in the
 * current mode is still answered with true, so it ends here without effect.
 */
#include "drummachine/DrumMachine.h"

using namespace drumids;

// The front panel's named events: the per-instrument mute, solo and selection
// events of the events resource and the sequencer events this class adds.

namespace
{
// Names are bound to ids by position alone: the first gets evToggleInternalSequencer and each
// following one the next id. An entry added, removed or moved here needs the same change in the
// event ids, or later names end up on the wrong events.
const char* const sequencerEventNames[] = { "Toggle Internal Sequencer",
                                            "Toggle Internal Sync",
                                            "Toggle Host Mode",
                                            "Toggle Note Off Mode",
                                            "Toggle Pattern Write Mode",
                                            "Toggle Auto Follow Mode",
                                            "Toggle Randomizer",
                                            "Toggle Length Mode",
                                            "Toggle Tap Mode",
                                            "Toggle Flam Mode",
                                            "Start/Stop",
                                            "Start",
                                            "Stop",
                                            "Tap",
                                            "Tap Accented",
                                            "Shift Left",
                                            "Shift Right",
                                            "Shift Left All Tracks",
                                            "Shift Right All Tracks",
                                            "Prev",
                                            "Next",
                                            "Accept",
                                            "Undo",
                                            "Copy Tracks",
                                            "Copy Pattern",
                                            "Paste",
                                            "Clear",
                                            "Clear All Instruments",
                                            "Load Patterns",
                                            "Save Patterns" };

// Runs in parallel with scaleStepsPerBeat: the name at index 1 says 3 SPB and the value at index 1
// is 3. Reordering one table means reordering the other and the ids counted up from
// evSelectScale6.
const char* const scaleEventNames[] = { "Select Scale 6 SPB", "Select Scale 3 SPB", "Select Scale 8 SPB",
                                        "Select Scale 4 SPB" };
constexpr int scaleStepsPerBeat[] = { 6, 3, 8, 4 };

// Pads to two characters, so 7 gives "07" and 16 stays "16".
juce::String twoDigits(int n)
{
    return juce::String(n).paddedLeft('0', 2);
}
} // namespace

void DrumMachine::addFrontPanelEvents()
{
    int id = evToggleInternalSequencer;
    for (const char* name : sequencerEventNames)
        eventsMap.add(id++, name);
    // Ids count from 0 but names from 1: evFirstPressStep + 0 is "Press Step 01" and
    // evFirstPressStep + 15 is "Press Step 16".
    for (int s = 0; s < 16; ++s)
        eventsMap.add(evFirstPressStep + s, "Press Step " + twoDigits(s + 1));
    for (int s = 0; s < 16; ++s)
        eventsMap.add(evFirstPressStepWithCtrl + s, "Press Step " + twoDigits(s + 1) + " With Ctrl");
    id = evSelectScale6;
    for (const char* name : scaleEventNames)
        eventsMap.add(id++, name);
}

void DrumMachine::handleEvent(int eventId)
{
    // Both ranges include their last id. An id outside both skips the handlers and goes to the
    // base class, as does one that a handler declines.
    const bool handled = eventId >= firstToggleMute && eventId <= lastInstrumentEvent ? handleInstrumentEvent(eventId)
                         : eventId >= evToggleInternalSequencer && eventId <= evLastSequencerEvent
                             ? handleSequencerEvent(eventId)
                             : false;
    if (!handled)
        BasePluginOldStyle::handleEvent(eventId);
}

// Serves the select events and, while a randomization is shown, the toggle-selection events too.
// The track must already be a valid index, because the randomization branch uses it on
// selectedTracks without a range check.
void DrumMachine::selectTrackFromPanel(int track)
{
    if (isRandomizerFilled())
    {
        // While a randomization is shown the selection is what was randomized;
        // picking one of those tracks chooses which one the lights show.
        if (selectedTracks[static_cast<size_t>(track)])
        {
            randomizerTrack = track;
            updateRandomizerStates();
        }
        // Leaves even when the track was not among the selected ones, so the selection cannot
        // change under a shown randomization.
        return;
    }
    selectInstrument(track);
}

// The chain of comparisons relies on the id blocks ascending in the order toggle mute, inverse
// mute, toggle solo, inverse solo, select, toggle selection. Each test gives only the upper end of
// its block, and subtracting the block's first id gives the instrument or track index.
bool DrumMachine::handleInstrumentEvent(int eventId)
{
    // The plain form flips one flag. The inverse form flips flag i and gives all the others the
    // value i had before: if i is off, it comes on and the rest go off; the same event again turns
    // i off and the rest on.
    auto setFlags = [this](int firstId, int i, bool inverse) {
        // Read once before the writes, because the inverse form needs the old value for the other
        // instruments as well as for i.
        const bool on = parameterManager.getBoolValueOf(firstId + i);
        if (!inverse)
        {
            parameterManager.setNormalisedValueOf(firstId + i, on ? 0.0f : 1.0f);
            return;
        }
        for (int j = 0; j < numInstruments; ++j)
            if (j != i)
                parameterManager.setNormalisedValueOf(firstId + j, on ? 1.0f : 0.0f);
        parameterManager.setNormalisedValueOf(firstId + i, on ? 0.0f : 1.0f);
    };

    if (eventId < firstInverseMute)
        setFlags(firstMuteId, eventId - firstToggleMute, false);
    else if (eventId < firstToggleSolo)
        setFlags(firstMuteId, eventId - firstInverseMute, true);
    else if (eventId < firstInverseSolo)
        setFlags(firstSoloId, eventId - firstToggleSolo, false);
    else if (eventId < firstSelect)
        setFlags(firstSoloId, eventId - firstInverseSolo, true);
    else if (eventId < firstToggleSelection)
    {
        if (isEditMode())
            selectTrackFromPanel(eventId - firstSelect);
    }
    else if (isEditMode())
    {
        const int track = eventId - firstToggleSelection;
        if (isRandomizerFilled())
        {
            selectTrackFromPanel(track);
            return true;
        }
        int numSelected = 0;
        for (bool selected : selectedTracks)
            numSelected += selected ? 1 : 0;
        auto& selected = selectedTracks[static_cast<size_t>(track)];
        // The last selected track cannot be deselected, so toggling never empties the selection
        // that step presses, shifts and copies work on.
        if (selected && numSelected == 1)
            return true;
        selected = !selected;
        updateSelectionState(track);
        updateStepStates();
    }
    return true;
}

bool DrumMachine::handleSequencerEvent(int eventId)
{
    auto& seq = *sequencer;
    // Runs before any event is looked at, so that Accept, Undo, Prev and Next act on a randomizer
    // whose target is the pattern being edited.
    keepRandomizerOnShownPattern();
    // These three values are taken once at entry. The branches below test the modes as they were
    // before the event, even after a flag has been flipped.
    const bool sequencerOn = internalSequencerOn.get();
    const bool editMode = isEditMode();
    const bool randomizerOff = !randomizerOn.get();

    auto forSelectedTracks = [this](auto&& action) {
        for (int t = 0; t < numTracks; ++t)
            if (selectedTracks[static_cast<size_t>(t)])
                action(t);
    };

    if (eventId >= evFirstPressStep && eventId < evFirstPressStep + 16)
    {
        if (!sequencerOn)
            return true;
        // Counted from 1 because length mode uses it as a length: the fifth button sets a length
        // of 5, while pressStep gets the step index 4.
        const int number = eventId - evFirstPressStep + 1;
        if (isLengthModeActive())
        {
            seq.setEditedPatternLength(number);
            updateStepLengthStates();
            updateStepStates();
        }
        else if (editMode)
            pressStep(number - 1);
        return true;
    }
    // Declined in every mode, so these ids reach the base class.
    if (eventId >= evFirstPressStepWithCtrl && eventId < evFirstPressStepWithCtrl + 16)
        return false;
    // Anything from here up to evLastSequencerEvent indexes scaleStepsPerBeat, so the scale ids
    // have to be the last four of the sequencer range. The id evSelectScale6 + 2, for example,
    // picks 8.
    if (eventId >= evSelectScale6)
    {
        if (editMode)
        {
            seq.setEditedPatternStepsPerBeat(scaleStepsPerBeat[eventId - evSelectScale6]);
            updateScaleStates();
        }
        return true;
    }

    switch (eventId)
    {
        case evToggleInternalSequencer: setInternalSequencerOn(!sequencerOn); break;
        case evToggleInternalSync:
            if (sequencerOn)
            {
                internalSyncOn = !internalSyncOn.get();
                updateInternalSyncState();
            }
            break;
        case evToggleHostMode:
            if (sequencerOn)
            {
                hostModeOn = !hostModeOn.get();
                // A copied pattern does not outlive a change between host and native mode, but
                // copied tracks do.
                if (patternInClipboard)
                    clearClipboard();
                updateHostModeState();
            }
            break;
        case evToggleNoteOffMode:
            if (sequencerOn)
            {
                noteOffModeOn = !noteOffModeOn.get();
                updateNoteOffState();
            }
            break;
        case evTogglePatternWriteMode:
            // Host mode counts as edit mode whatever the write flag says, so the flag is left
            // alone there.
            if (sequencerOn && !hostModeOn.get())
            {
                patternWriteModeOn = !patternWriteModeOn.get();
                updateWriteModeState();
            }
            break;
        case evToggleAutoFollowMode:
            // Length mode forces following off and tap mode forces it on, so the toggle would have
            // no visible effect in either and is ignored.
            if (editMode && !lengthModeOn.get() && !tapModeOn.get())
            {
                autoFollowOn = !autoFollowOn.get();
                updateAutoFollowState();
            }
            break;
        case evToggleRandomizer:
            if (editMode)
                setRandomizerOn(!randomizerOn.get());
            break;
        case evToggleLengthMode:
            if (editMode)
            {
                lengthModeOn = !lengthModeOn.get();
                if (lengthModeOn.get())
                {
                    // Length mode excludes the randomizer and tap mode. Switching the randomizer
                    // off also takes back a randomization that is still shown.
                    setRandomizerOn(false);
                    tapModeOn = false;
                    updateTapModeState();
                }
                updateLengthModeState();
            }
            break;
        case evToggleTapMode:
            if (editMode)
                setTapModeOn(!tapModeOn.get());
            break;
        case evToggleFlamMode:
            if (editMode && !isRandomizerFilled())
                DrumMachine::toggleFlamMode();
            break;
        case evStartStop:
            // Decides from the transport state, not from the last request. Until that state
            // changes, a second press asks for the same thing again.
            if (sequencerOn)
                transportRequest = transportState.get() == startRequest ? stopRequest : startRequest;
            break;
        case evStart:
            if (sequencerOn)
                transportRequest = startRequest;
            break;
        case evStop:
            if (sequencerOn)
                transportRequest = stopRequest;
            break;
        case evTapEvent:
        case evTapAccentedEvent:
            if (editMode && randomizerOff)
            {
                // Flam mode takes precedence, so both tap events then give the same flam tap.
                if (flamModeOn.get())
                    tapFlam();
                else if (eventId == evTapEvent)
                    tap();
                else
                    tapAccented();
            }
            break;
        case evShiftLeft:
        case evShiftRight:
            // Blocked as soon as the randomizer is on, even before anything has been randomized.
            if (editMode && !isRandomizerActive())
            {
                forSelectedTracks([&seq, eventId](int t) {
                    if (eventId == evShiftLeft)
                        seq.shiftTrackLeft(t, 1);
                    else
                        seq.shiftTrackRight(t, 1);
                });
                updateStepStates();
            }
            break;
        case evShiftLeftAllTracks:
        case evShiftRightAllTracks:
            if (editMode && !isRandomizerActive())
            {
                for (int t = 0; t < numTracks; ++t)
                {
                    if (eventId == evShiftLeftAllTracks)
                        seq.shiftTrackLeft(t, 1);
                    else
                        seq.shiftTrackRight(t, 1);
                }
                updateStepStates();
            }
            break;
        case evPrev:
        case evNext:
            if (!editMode)
                break;
            // The two buttons have two meanings: with the randomizer on they step through
            // randomizations, otherwise through patterns. While the editing follows playback,
            // pattern stepping is ignored.
            if (isRandomizerActive())
            {
                if (eventId == evPrev)
                    previousRandomization();
                else
                    nextRandomization();
            }
            else if (!isAutoFollowActive())
            {
                if (eventId == evPrev)
                    seq.selectPreviousEditedPattern();
                else
                    seq.selectNextEditedPattern();
                restartRandomizer();
                updatePatternStates();
            }
            break;
        case evAccept:
            if (isRandomizerFilled())
            {
                seq.acceptRandomization();
                updateRandomizerStates();
            }
            break;
        case evUndo:
            // A shown randomization is taken back first; only without one does the event empty the
            // clipboard. Ordinary step edits are not undone here.
            if (isRandomizerFilled())
            {
                seq.undoRandomization();
                updateRandomizerStates();
            }
            else if (editMode && (tracksInClipboard || patternInClipboard))
                clearClipboard();
            break;
        case evCopyTracks:
            if (editMode && randomizerOff)
                copySelectedTracks();
            break;
        case evCopyPattern:
            if (editMode && randomizerOff)
            {
                // The clipboard offers either tracks or a pattern, so each copy clears the other's
                // flag and light.
                patternInClipboard = true;
                tracksInClipboard = false;
                seq.copyPattern();
                setState(clipboardTracksStateId, false);
                setState(clipboardPatternStateId, true);
            }
            break;
        case evPaste:
            if ((tracksInClipboard || patternInClipboard) && editMode && randomizerOff)
            {
                if (tracksInClipboard)
                    pasteTracks();
                else
                {
                    seq.pastePattern();
                    updatePatternStates();
                }
            }
            break;
        case evClear:
            if (editMode && randomizerOff && !lengthModeOn.get())
            {
                // With something in the clipboard the first press only empties it; the tracks are
                // cleared by the next press.
                if (tracksInClipboard || patternInClipboard)
                    clearClipboard();
                else
                {
                    forSelectedTracks([&seq](int t) { seq.clearTrack(t); });
                    updateStepStates();
                }
            }
            break;
        case evClearAllInstruments:
            if (editMode && !lengthModeOn.get())
            {
                seq.clearAllTracks();
                updateStepStates();
            }
            break;
        // Loading and saving are left to the base class.
        case evLoadPatterns:
        case evSavePatterns: return false;
        default: return false;
    }
    return true;
}
