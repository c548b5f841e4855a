/*
 * Two columns of check boxes edit the sequencer modes, one for the running DrumMachine and one for
 * its defaults, with the host play detection choice below them. Clicks go to the machine through
 * checkBoxClicked(), and changes made elsewhere come back through parameterChanged(), which
 * touches the current column's own boxes by parameter id. updateEnabledStates() ties both columns
 * to their sequencer flag and must run whenever one of those flags changes. Toggle states are
 * written without notification, so showing a value never acts as a click.
 */
#include "gui/editor/SequencerPage.h"

namespace
{
// Indexed by Mode, so the order must follow that enum: modeTexts[2] labels hostMode.
const char* const modeTexts[] = { "Use internal sequencer", "Use internal clock", "Host Mode", "Note Off Mode" };
}

DrumMachineEditor::SequencerSettingsComponent::SequencerSettingsComponent(DrumMachine& dm) : drumMachine(dm)
{
    for (auto* column : { &currentColumn, &defaultColumn })
    {
        column->isVertical = true;
        column->gap = 6;
    }
    for (int mode = 0; mode < numModes; ++mode)
    {
        for (auto* box : { &currentBoxes[(size_t) mode], &defaultBoxes[(size_t) mode] })
        {
            box->setText(modeTexts[mode]);
            box->addListener(this);
        }
        currentColumn.addAndMakeVisible(currentBoxes[(size_t) mode]);
        defaultColumn.addAndMakeVisible(defaultBoxes[(size_t) mode]);
    }
    currentPanel.setContentComponent(&currentColumn);
    defaultPanel.setContentComponent(&defaultColumn);
    hostPlayDetectionButtons.addListener(this);

    addAndMakeVisible(currentPanel);
    addAndMakeVisible(defaultPanel);
    addAndMakeVisible(hostPlayDetectionButtons);

    for (int id : stateParameterIds)
        drumMachine.parameterManager.addAsyncListenerTo(id, this);
    refresh();
}

DrumMachineEditor::SequencerSettingsComponent::~SequencerSettingsComponent()
{
    // Takes off exactly the ids the constructor registered, so that no asynchronous callback
    // reaches a page that is gone.
    for (int id : stateParameterIds)
        drumMachine.parameterManager.removeAsyncListenerFrom(id, this);
}

void DrumMachineEditor::SequencerSettingsComponent::refresh()
{
    hostPlayDetectionButtons.setSelectedIndex(drumMachine.getHostPlayDetection(), false);
    updateEnabledStates();
}

void DrumMachineEditor::SequencerSettingsComponent::updateEnabledStates()
{
    const bool sequencerOn = drumMachine.isInternalSequencerOn();
    const bool defaultSequencerOn = drumMachine.isDefaultInternalSequencerOn();
    // Starts at 1: the three modes after the sequencer switch depend on it, each column on its own
    // flag.
    for (int mode = internalSyncMode; mode < numModes; ++mode)
    {
        currentBoxes[(size_t) mode].setEnabled(sequencerOn);
        defaultBoxes[(size_t) mode].setEnabled(defaultSequencerOn);
    }
    // The switches themselves stay enabled, or a sequencer turned off could not be turned on again
    // from this page.
    currentBoxes[internalSequencerMode].setEnabled(true);
    defaultBoxes[internalSequencerMode].setEnabled(true);

    // The current modes show their stored flags, also while the sequencer is
    // off and they cannot apply (their state parameters then read off).
    for (int mode = internalSyncMode; mode < numModes; ++mode)
        currentBoxes[(size_t) mode].button.setToggleState(storedCurrentMode(mode), juce::dontSendNotification);

    // A default that cannot apply shows off; its own flag keeps its value.
    auto show = [this](int mode, bool on) {
        defaultBoxes[(size_t) mode].button.setToggleState(on, juce::dontSendNotification);
    };
    // With the default sequencer off and default host mode stored as on, the host box gets false
    // && true and shows off. Ticking the sequencer box runs this method again, and the host box
    // shows its stored on.
    show(internalSequencerMode, defaultSequencerOn);
    show(internalSyncMode, defaultSequencerOn && drumMachine.isDefaultInternalSyncOn());
    show(hostMode, defaultSequencerOn && drumMachine.isDefaultHostModeOn());
    show(noteOffMode, defaultSequencerOn && drumMachine.isDefaultNoteOffModeOn());
}

bool DrumMachineEditor::SequencerSettingsComponent::storedCurrentMode(int mode) const
{
    switch (mode)
    {
        case internalSequencerMode: return drumMachine.isInternalSequencerOn();
        case internalSyncMode: return drumMachine.isInternalSyncOn();
        case hostMode: return drumMachine.isHostModeOn();
        case noteOffMode: return drumMachine.isNoteOffModeOn();
        default: return false;
    }
}

void DrumMachineEditor::SequencerSettingsComponent::checkBoxClicked(CheckBox* box)
{
    const bool state = box->getToggleState();
    // Both flags are read before any setter runs, so the checks below judge the state that the
    // click met.
    const bool sequencerOn = drumMachine.isInternalSequencerOn();
    const bool defaultSequencerOn = drumMachine.isDefaultInternalSequencerOn();

    if (box == &currentBoxes[internalSequencerMode])
    {
        drumMachine.setInternalSequencerOn(state);
        // The other boxes of the column follow at once, without waiting for the asynchronous
        // parameter callback.
        updateEnabledStates();
    }
    else if (box == &currentBoxes[internalSyncMode])
    {
        // The same rule as the disabled box, kept here as well for a click that arrives while the
        // sequencer is off.
        if (sequencerOn)
        {
            drumMachine.setInternalSyncOn(state);
            drumMachine.updateInternalSyncState();
        }
    }
    else if (box == &currentBoxes[hostMode])
    {
        if (sequencerOn)
            drumMachine.setHostMode(state);
    }
    else if (box == &currentBoxes[noteOffMode])
    {
        if (sequencerOn)
        {
            drumMachine.setNoteOffModeOn(state);
            drumMachine.updateNoteOffState();
        }
    }
    else if (box == &defaultBoxes[internalSequencerMode])
    {
        drumMachine.setDefaultInternalSequencerOn(state);
        updateEnabledStates();
    }
    else if (box == &defaultBoxes[internalSyncMode])
    {
        // Defaults are only stored; unlike the current modes, no update call on the running
        // machine follows.
        if (defaultSequencerOn)
            drumMachine.setDefaultInternalSyncOn(state);
    }
    else if (box == &defaultBoxes[hostMode])
    {
        if (defaultSequencerOn)
            drumMachine.setDefaultHostModeOn(state);
    }
    else if (box == &defaultBoxes[noteOffMode])
    {
        if (defaultSequencerOn)
            drumMachine.setDefaultNoteOffModeOn(state);
    }
}

void DrumMachineEditor::SequencerSettingsComponent::radioButtonsChanged(RadioButtons* group)
{
    // A negative index means that no button is selected and is not passed on.
    if (group == &hostPlayDetectionButtons && group->getSelectedIndex() >= 0)
        drumMachine.setHostPlayDetection(group->getSelectedIndex());
}

void DrumMachineEditor::SequencerSettingsComponent::parameterChanged(Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    for (int mode = 0; mode < numModes; ++mode)
    {
        if (parameter->getId() != stateParameterIds[(size_t) mode])
            continue;
        if (mode == internalSequencerMode)
        {
            currentBoxes[(size_t) mode].button.setToggleState(parameter->getBoolValue(), juce::dontSendNotification);
            updateEnabledStates();
        }
        else
        {
            // The parameter's own value is not used: with the sequencer off it reads off even when
            // the stored flag is on, and the tick would be lost.
            currentBoxes[(size_t) mode].button.setToggleState(storedCurrentMode(mode), juce::dontSendNotification);
        }
        return;
    }
}

void DrumMachineEditor::SequencerSettingsComponent::resized()
{
    // Sizing a panel calls childBoundsChanged(), which calls this method again; the flag ends that
    // recursion at its first step.
    if (layingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    const int w = getWidth();
    // Leaves a gap of 6 between the panels: a width of 700 gives two panels of 347, the second
    // starting at 353.
    const int half = w / 2 - 3;
    currentPanel.setTopLeftPosition(0, 0);
    defaultPanel.setTopLeftPosition(w / 2 + 3, 0);
    // Below a width of 6 half turns negative (0 / 2 - 3 = -3), and the panels keep their former
    // width.
    if (half >= 0)
    {
        currentPanel.setFixedWidth(half);
        defaultPanel.setFixedWidth(half);
    }
    // Placed last, because the panel's bottom edge can move when its width is set.
    hostPlayDetectionButtons.setBounds(0, currentPanel.getBottom() + 10, w, hostPlayDetectionButtons.getHeight());
}
