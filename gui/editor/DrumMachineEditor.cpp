/*
 * Keeps the drum machine's front panel in step with its processor. The constructor looks up the
 * skin's controls once and only then registers with the clocks, so clock callbacks find the
 * pointers settled. parameterChanged turns state parameters into enabled, visible or blinking
 * controls and status bar hints, while the clock callbacks move the playing mark and publish
 * whether native play is ready. Requests to blink go through setBlinking, which uses shownByHost
 * and heldBlinking to act now or keep the request until the editor is shown. A pattern name typed
 * by the user goes the other way, into the sequencer.
 */
#include "gui/editor/DrumMachineEditor.h"

#include "gui/editor/OutputsPage.h"
#include "gui/editor/PanelControlNames.h"
#include "gui/editor/PatternsPages.h"
#include "gui/editor/SequencerPage.h"
#include "gui/skin/GFXAnimation.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXDisplay.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "gui/skin/NumericDisplay.h"
#include "gui/skin/PatternNumberDisplay.h"

#include <algorithm>

DrumMachineEditor::DrumMachineEditor(DrumMachine& dm) : BasePluginEditorOldStyle(dm), drumMachine(dm)
{
    patternNumberDisplay = findControl<PatternNumberDisplay>(panelcontrols::patternNumberDisplay);
    patternNameDisplay = findControl<GFXDisplay>(panelcontrols::patternNameDisplay);
    tempoDisplay = findControl<NumericDisplay>(panelcontrols::tempoDisplay);
    tempoKnob = findControl<GFXKnob>(panelcontrols::tempoKnob);
    shuffleKnob = findControl<GFXKnob>(panelcontrols::shuffleKnob);
    randomizerButton = findControl<GFXMultiStateButton>(panelcontrols::randomizerButton);
    lengthModeButton = findControl<GFXMultiStateButton>(panelcontrols::lengthModeButton);
    previousPatternButton = findControl<GFXButton>(panelcontrols::previousPatternButton);
    nextPatternButton = findControl<GFXButton>(panelcontrols::nextPatternButton);

    for (int track = 0; track < numTracks; ++track)
    {
        const auto named = [track](const char* kind) {
            return panelcontrols::trackControl(instrumentNames[track], kind);
        };
        // The skin name is built from the instrument's name and the kind, so the order of
        // instrumentNames decides which control gets which index in these arrays.
        activityLeds[(size_t) track] = findControl<GFXMultiStateButton>(named(panelcontrols::activityLed));
        levelKnobs[(size_t) track] = findControl<GFXKnob>(named(panelcontrols::levelKnob));
        randThresholdKnobs[(size_t) track] = findControl<GFXKnob>(named(panelcontrols::randThresholdKnob));
        levelModeLeds[(size_t) track] = findControl<GFXAnimation>(named(panelcontrols::levelModeLed));
        selectButtons[(size_t) track] = findControl<GFXMultiStateButton>(named(panelcontrols::selectButton));
    }
    for (int step = 0; step < numSteps; ++step)
        stepButtons[(size_t) step] = findControl<GFXMultiStateButton>(panelcontrols::stepButton(step));

    if (patternNameDisplay != nullptr)
        patternNameDisplay->addListener(static_cast<GFXDisplayListener*>(this));

    patternsPage = std::make_unique<PatternsSettingsComponent>(drumMachine);
    sequencerPage = std::make_unique<SequencerSettingsComponent>(drumMachine);
    drumMapPage = std::make_unique<DrumMapSettingsComponent>(drumMachine);
    outputsPage = std::make_unique<OutputsSettingsComponent>(drumMachine);
    drumMapPage->onFileProblem = [this](const juce::String& text) { showFileProblem(text); };
    // With "Midi Control" and "Presets" from the bases, the tabs read Outputs,
    // Sequencer, Presets, Patterns, Drum map, Midi Control.
    auto& options = getOptionsWindow();
    // Each index counts the tabs present at that moment. The base constructors leave Presets, Midi
    // Control; inserting at 0 and 1 gives Outputs, Sequencer, Presets, Midi Control, so Patterns
    // goes in at 3 and Drum map at 4. Changing the order of these calls changes the indices they
    // need.
    options.addTab("Outputs", outputsPage.get(), 0);
    options.addTab("Sequencer", sequencerPage.get(), 1);
    options.addTab("Patterns", patternsPage.get(), 3);
    options.addTab("Drum map", drumMapPage.get(), 4);

    // Once, for the editor's life (see the destructor).
    drumMachine.addClockListener(this);

    createPatternMenus();
}

DrumMachineEditor::~DrumMachineEditor()
{
    // The processor destroys its clocks before it deletes its editor; an
    // editor that goes while the processor lives leaves them itself.
    if (!drumMachine.isBeingDestroyed())
    {
        drumMachine.removeClockListener(this);
    }
    if (patternNameDisplay != nullptr)
        patternNameDisplay->removeListener(static_cast<GFXDisplayListener*>(this));
    savePatternMenu.removeListener(this);
    loadPatternMenu.removeListener(this);
    // The pages go in reverse order of creation, while the base's options window, whose tabs point
    // at them, still exists.
    outputsPage.reset();
    drumMapPage.reset();
    sequencerPage.reset();
    patternsPage.reset();
}

void DrumMachineEditor::updateActivityLeds()
{
    BasePluginEditor::updateActivityLeds();
    for (int track = 0; track < numTracks; ++track)
    {
        // A track without a light keeps its flag for whoever else reads it.
        auto* led = activityLeds[(size_t) track];
        if (led == nullptr)
            continue;
        // Taking the flag uses it up, so one hit lights the lamp once. A further hit starts the
        // 175 ms again.
        if (drumMachine.takeActivityFlag(track) != 0)
        {
            led->setState(1);
            led->startTimer(activityLightMs);
        }
    }
}

// Ids that belong to a track or step are handled first as ranges, where the offset from the first
// id is the array index; single states follow in the switch. For example, firstRandStateId + 3
// concerns track 3. The range tests are also what keeps the array indices within bounds.
void DrumMachineEditor::parameterChanged(Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    const int id = parameter->getId();
    const bool value = parameter->getBoolValue();
    // Hints share one priority, below that of file problems. Passing false for clearsItself leaves
    // the text up until something clears or replaces it.
    auto setMessage = [this](const char* text, bool clearsItself) {
        getStatusBar().setMessage(text, hintPriority, clearsItself);
    };

    if (id >= drumids::firstRandStateId && id < drumids::firstRandStateId + numTracks)
    {
        updateRandomizerTrackControls(id - drumids::firstRandStateId, value);
        return;
    }
    if (id >= drumids::firstRandSelectionId && id < drumids::firstRandSelectionId + numTracks)
    {
        setBlinking(selectButtons[(size_t) (id - drumids::firstRandSelectionId)], value);
        return;
    }
    if (id >= drumids::firstStepBlinkingId && id < drumids::firstStepBlinkingId + numSteps)
    {
        setBlinking(stepButtons[(size_t) (id - drumids::firstStepBlinkingId)], value);
        return;
    }

    switch (id)
    {
        case drumids::internalSequencerStateId:
            if (patternNumberDisplay != nullptr)
                patternNumberDisplay->setEnabled(value);
            if (patternNameDisplay != nullptr)
                patternNameDisplay->setEnabled(value);
            break;
        case drumids::internalSyncStateId:
            if (tempoDisplay != nullptr)
                tempoDisplay->setEnabled(value);
            break;
        case drumids::hostModeStateId:
            if (patternNumberDisplay != nullptr)
            {
                const int mode = value ? PatternNumberDisplay::notePattern : PatternNumberDisplay::bankAndSlotPattern;
                // A number valid in one mode may lie outside the other's range, so it is clamped
                // after the mode is set and before the digits are drawn. An unchanged mode leaves
                // the display alone.
                if (patternNumberDisplay->displayMode != mode)
                {
                    patternNumberDisplay->displayMode = mode;
                    patternNumberDisplay->clampToModeRange();
                    patternNumberDisplay->updateDigits();
                }
            }
            break;
        case drumids::writeModeStateId:
            if (shuffleKnob != nullptr)
                shuffleKnob->setEnabled(value);
            break;
        case drumids::randomizerStateId:
            setBlinking(randomizerButton, value);
            // The two randomizer hints below do not clear themselves, so leaving the randomizer
            // has to remove them.
            if (!value)
                getStatusBar().clearMessage(hintPriority);
            break;
        case drumids::randomizerFilledId:
            // Only a rising state shows a hint; a falling one leaves the bar as it is, here and in
            // the message cases below.
            if (value)
                setMessage("Tune the amount of randomised tracks with Level knobs. You may random once again with "
                           "Prev/Next or Accept/Undo the result.",
                           false);
            break;
        case drumids::randomizerNotFilledId:
            if (value)
                setMessage("Choose tracks to be randomised. Then you can random a sequence using Prev/Next buttons.",
                           false);
            break;
        case drumids::lengthModeStateId:
            setBlinking(lengthModeButton, value);
            if (value)
                setMessage("Set pattern length using step buttons.", true);
            break;
        case drumids::nativeModeReadyStateId:
            if (patternNameDisplay != nullptr)
            {
                // Set before the request to blink, because a request held while the editor is
                // hidden starts later, with whatever period the display has by then.
                if (value)
                    patternNameDisplay->blinkPeriodMs = patternNameBlinkMs;
                setBlinking(patternNameDisplay, value);
            }
            break;
        case drumids::clipboardTracksStateId:
            if (value)
                setMessage("Tracks have been copied to clipboard.", true);
            break;
        case drumids::clipboardPatternStateId:
            if (value)
                setMessage("Pattern has been copied to clipboard.", true);
            break;
        case drumids::patternNameEditionStateId:
            if (patternNameDisplay != nullptr)
                patternNameDisplay->setEditable(value);
            break;
        case drumids::patternTempoStateId:
            if (tempoDisplay != nullptr)
                tempoDisplay->mouseEditable = value;
            if (tempoKnob != nullptr)
                tempoKnob->setEnabled(value);
            break;
        default: break;
    }
}

// Serves two displays: the pattern name is handled here, and the preset name, registered by the
// base constructor, is passed on. A pattern name that arrives while there is no sequencer also
// goes to the base, which ignores displays other than its own.
void DrumMachineEditor::displayTextChanged(GFXDisplay* display)
{
    if (display == nullptr)
        return;
    auto* sequencer = drumMachine.getSequencer();
    if (display == patternNameDisplay && sequencer != nullptr)
    {
        // The name must be in the sequencer before the two updates that follow, which announce it.
        sequencer->setEditedPatternName(display->getText());
        drumMachine.updatePatternNameState();
        drumMachine.updateHostDisplay();
    }
    else
        BasePluginEditorOldStyle::displayTextChanged(display);
}

// While the host shows the editor the request acts at once. While it does not, heldBlinking serves
// as a set of controls to start later: on, on, off for one control adds it once and then removes
// it, so it stays still when the editor returns.
void DrumMachineEditor::setBlinking(BlinkingComponent* control, bool on)
{
    if (control == nullptr)
        return;
    if (shownByHost)
    {
        control->setBlinking(on);
        return;
    }
    const auto held = std::find(heldBlinking.begin(), heldBlinking.end(), control);
    if (on && held == heldBlinking.end())
        heldBlinking.push_back(control);
    else if (!on && held != heldBlinking.end())
        heldBlinking.erase(held);
}

void DrumMachineEditor::shownByHostChanged(bool shown)
{
    BasePluginEditor::shownByHostChanged(shown);
    // A repeated notice changes nothing here, though the base has already been told.
    if (shown == shownByHost)
        return;
    shownByHost = shown;
    if (shown)
    {
        // Calls the controls directly, since the list is being walked and is emptied as a whole
        // afterwards.
        for (auto* control : heldBlinking)
            control->setBlinking(true);
        heldBlinking.clear();
        return;
    }
    // Stops the control directly, because setBlinking would now only edit the list. No search for
    // duplicates is needed: the list is empty whenever the editor goes from shown to hidden, and a
    // control that was stopped no longer reports blinking.
    auto hold = [this](BlinkingComponent* control) {
        if (control != nullptr && control->isBlinking())
        {
            control->setBlinking(false);
            heldBlinking.push_back(control);
        }
    };
    // These calls cover every control that this class passes to setBlinking. A newly blinking
    // control has to be added here too, or its timer would go on while the editor is hidden.
    hold(patternNameDisplay);
    hold(randomizerButton);
    hold(lengthModeButton);
    for (int track = 0; track < numTracks; ++track)
    {
        hold(levelModeLeds[(size_t) track]);
        hold(selectButtons[(size_t) track]);
    }
    for (auto* button : stepButtons)
        hold(button);
}

void DrumMachineEditor::updateRandomizerTrackControls(int track, bool randomized)
{
    // The method is public and indexes three arrays, so it checks the track itself, although
    // parameterChanged passes only valid ones.
    if (track < 0 || track >= numTracks)
        return;
    // The skin puts both knobs at one place: one replaces the other.
    if (auto* knob = levelKnobs[(size_t) track])
        knob->setVisible(!randomized);
    if (auto* knob = randThresholdKnobs[(size_t) track])
        knob->setVisible(randomized);
    setBlinking(levelModeLeds[(size_t) track], randomized);
}

// Every button is set on each call, so no earlier step needs to be remembered: step 5 marks button
// 5 and unmarks the other fifteen.
void DrumMachineEditor::markPlayingStep(int step)
{
    for (int i = 0; i < numSteps; ++i)
        if (auto* button = stepButtons[(size_t) i])
            button->setPlayingStepMark(i == step);
}

// The clock passed in is not used; everything is read afresh from the drum machine, so a change in
// one clock gives the same result as a change in another.
void DrumMachineEditor::clockRunningStateChanged(Clock*)
{
    // The state parameter exists once the drum machine publishes its front panel.
    if (drumMachine.parameterManager.getParameterById(drumids::nativeModeReadyStateId) != nullptr)
    {
        // Ready means that the internal sequencer is on, neither pattern write nor host mode is
        // on, and the native clock stands still. Starting that clock therefore makes the state
        // false, and parameterChanged ends the pattern name's blinking when it receives that
        // value.
        const bool ready = drumMachine.isInternalSequencerOn() && !drumMachine.isPatternWriteModeOn()
                           && !drumMachine.isHostModeOn() && !drumMachine.getNativeClock().isRunning();
        drumMachine.parameterManager.setBoolValueOf(drumids::nativeModeReadyStateId, ready);
    }
    drumMachine.updateStepBlinkingStates();
    markPlayingStep(drumMachine.getPlayingStep());
}

// A step alone cannot alter the ready state, so only the mark moves here.
void DrumMachineEditor::clockStepChanged(Clock*)
{
    markPlayingStep(drumMachine.getPlayingStep());
}
