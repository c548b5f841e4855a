/*
 * Shows and edits the default output of each instrument, the default output type and the trigger
 * output. The constructor builds the menus and panels, calls refresh to fill them and then listens
 * for restored states. User choices arrive through the listener methods, which write straight to
 * the drum machine or its core; refresh carries values the other way. Layout runs from resized,
 * which is also called when a child changes its bounds.
 */
#include "gui/editor/OutputsPage.h"

#include "gui/toolkit/DefaultLookAndFeel.h"

namespace
{
constexpr int comboWidth = 33;
constexpr int comboHeight = 18;

void setUpLabel(juce::Label& label, int width, int height, juce::Justification justification)
{
    label.setSize(width, height);
    label.setJustificationType(justification);
    label.setBorderSize({});
    label.setColour(juce::Label::textColourId, juce::Colours::black);
}
} // namespace

DrumMachineEditor::OutputsSettingsComponent::OutputsSettingsComponent(DrumMachine& dm) : drumMachine(dm)
{
    PopupMenuEx outputsMenu;
    for (int output = 1; output <= drumMachine.getNumOutputs(); ++output)
        outputsMenu.addItem(output, juce::String(output));
    PopupMenuEx sourceMenu;
    // Track items use their index as id, counted from 0, so "None" needs an id outside that range.
    sourceMenu.addItem(noSourceId, " - None - ");
    for (int track = 0; track < numTracks; ++track)
        sourceMenu.addItem(track, instrumentNames[track]);

    instrumentRow.gap = 6;
    for (int instrument = 0; instrument < numInstruments; ++instrument)
    {
        auto* column = instrumentColumns.add(new ComponentRow());
        column->isVertical = true;
        column->alignment = 1;
        auto* label = instrumentLabels.add(new juce::Label({}, instrumentShortNames[instrument]));
        setUpLabel(*label, comboWidth, 16, juce::Justification::centred);
        auto* combo = outputCombos.add(new ComboBoxEx());
        combo->setSize(comboWidth, comboHeight);
        combo->menu = outputsMenu;
        combo->updateSelection();
        combo->addListener(this);
        column->addAndMakeVisible(label);
        column->addAndMakeVisible(combo);
        instrumentRow.addAndMakeVisible(column);
    }
    setFromCurrentButton.addListener(this);
    defaultOutputsContent.isVertical = true;
    defaultOutputsContent.gap = 4;
    defaultOutputsContent.addAndMakeVisible(instrumentRow);
    defaultOutputsContent.addAndMakeVisible(setFromCurrentButton);
    defaultOutputsPanel.setContentComponent(&defaultOutputsContent);

    outputsTypeButtons.addListener(this);
    // The width of 0 is only a start value; resized gives the note the width of the buttons above
    // it.
    setUpLabel(outputsTypeNote, 0, 15, juce::Justification::centredLeft);

    setUpLabel(sourceLabel, 45, comboHeight, juce::Justification::centredLeft);
    setUpLabel(outputLabel, 45, comboHeight, juce::Justification::centredLeft);
    sourceCombo.setSize(100, comboHeight);
    sourceCombo.menu = sourceMenu;
    sourceCombo.updateSelection();
    sourceCombo.addListener(this);
    triggerOutputCombo.setSize(comboWidth, comboHeight);
    triggerOutputCombo.menu = outputsMenu;
    triggerOutputCombo.updateSelection();
    triggerOutputCombo.addListener(this);
    for (auto* c :
         std::initializer_list<juce::Component*> { &sourceLabel, &sourceCombo, &outputLabel, &triggerOutputCombo })
        triggerContent.addAndMakeVisible(c);
    triggerPanel.setContentComponent(&triggerContent);

    addAndMakeVisible(defaultOutputsPanel);
    addAndMakeVisible(outputsTypeButtons);
    addAndMakeVisible(outputsTypeNote);
    addAndMakeVisible(triggerPanel);

    // By now the controls and menus exist, so refresh can set selections. State changes are
    // listened for only after this first fill.
    refresh();
    drumMachine.addStateListener(this);
}

DrumMachineEditor::OutputsSettingsComponent::~OutputsSettingsComponent()
{
    drumMachine.removeStateListener(this);
}

void DrumMachineEditor::OutputsSettingsComponent::lookAndFeelChanged()
{
    // Under any other look-and-feel the labels keep the fonts they have, but the layout is still
    // redone.
    if (auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
    {
        const auto font = laf->getDefaultFont();
        for (auto* label : instrumentLabels)
            label->setFont(font);
        for (auto* label : { &outputsTypeNote, &sourceLabel, &outputLabel })
            label->setFont(font);
    }
    resized();
}

int DrumMachineEditor::OutputsSettingsComponent::shownTriggerSource() const
{
    // Folds two core values into one menu id: a missing core or a disabled trigger output reads as
    // "None", whatever track is still stored as the source.
    auto* core = drumMachine.getCore();
    if (core == nullptr || !core->triggerOutputEnabled.load())
        return noSourceId;
    return core->triggerOutputSource.load();
}

void DrumMachineEditor::OutputsSettingsComponent::refresh()
{
    // The setting doubles as a button index: 0 picks "Stereo" and 1 picks "Mono", in the order the
    // buttons are declared. Reordering the buttons would change what the setting means.
    outputsTypeButtons.setSelectedIndex(drumMachine.getDefaultOutputsMono(), false);
    for (int instrument = 0; instrument < numInstruments; ++instrument)
    {
        auto* combo = outputCombos[instrument];
        const int number = drumMachine.getDefaultOutputNumber(instrument);
        if (combo->selectedId != number)
        {
            combo->selectedId = number;
            combo->updateSelection();
        }
    }
    const int source = shownTriggerSource();
    if (sourceCombo.selectedId != source)
        sourceCombo.selectedId = source;
    sourceCombo.updateSelection();

    const int triggerNumber = drumMachine.getTriggerOutputNumber();
    if (triggerOutputCombo.selectedId != triggerNumber)
    {
        triggerOutputCombo.selectedId = triggerNumber;
        triggerOutputCombo.updateSelection();
        // Its listeners (this page among them) hear of it, as of a choice.
        comboBoxChanged(&triggerOutputCombo);
    }
}

void DrumMachineEditor::OutputsSettingsComponent::pluginStateRestored(BasePlugin*)
{
    refresh();
}

void DrumMachineEditor::OutputsSettingsComponent::radioButtonsChanged(RadioButtons* group)
{
    // A negative index means that no button is selected, and then the setting stays as it was.
    if (group == &outputsTypeButtons && group->getSelectedIndex() >= 0)
        drumMachine.setDefaultOutputsMono(group->getSelectedIndex());
}

void DrumMachineEditor::OutputsSettingsComponent::comboBoxChanged(ComboBoxEx* box)
{
    const int id = box->selectedId;
    if (box == &sourceCombo)
    {
        auto* core = drumMachine.getCore();
        if (core == nullptr)
            return;
        // Choosing "None" only clears the flag. Its id fails the range test below, so the last
        // track stays stored as the source while the output is off.
        core->triggerOutputEnabled = id != noSourceId;
        core->resetTriggerOutput();
        if (id >= 0 && id < numTracks)
            core->triggerOutputSource = id;
        return;
    }
    if (box == &triggerOutputCombo)
    {
        // Menu ids are output numbers counted from 1, so with 8 outputs the ids 1 to 8 pass and 0
        // or 9 is ignored.
        if (id >= 1 && id <= drumMachine.getNumOutputs())
            drumMachine.setTriggerOutputNumber(id);
        return;
    }
    // The combos were added in instrument order, so a box's position is its instrument. indexOf
    // gives -1 for a box that is not in the array, and nothing is written then.
    const int instrument = outputCombos.indexOf(box);
    if (instrument >= 0 && id >= 1 && id <= drumMachine.getNumOutputs())
        drumMachine.setDefaultOutputNumber(instrument, id);
}

void DrumMachineEditor::OutputsSettingsComponent::buttonClicked(juce::Button* button)
{
    if (button != &setFromCurrentButton)
        return;
    // Copies the outputs this instance uses now into the defaults. The setters do not touch the
    // combos here, so refresh must follow to show the new numbers.
    for (int instrument = 0; instrument < numInstruments; ++instrument)
        drumMachine.setDefaultOutputNumber(instrument, drumMachine.getOutputNumber(instrument));
    refresh();
}

void DrumMachineEditor::OutputsSettingsComponent::resized()
{
    // Moving a child calls childBoundsChanged, which calls resized again. The flag ends that
    // nested call at once; without it the layout would keep re-entering itself.
    if (layingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    const int w = getWidth();
    defaultOutputsPanel.setTopLeftPosition(0, 0);
    if (w >= 0)
        defaultOutputsPanel.setFixedWidth(w);
    // Read only after the panel has its new width, since the lower row hangs from the panel's
    // bottom edge.
    const int y2 = defaultOutputsPanel.getBottom() + 10;
    // Leaves a gap of 6 between the two halves: a width of 400 gives halves of 197, the left one
    // from 0 to 197 and the right one from 203 to 400. A width below 6 makes half negative, which
    // is why the fixed width is tested first.
    const int half = w / 2 - 3;
    outputsTypeButtons.setBounds(0, y2, half, outputsTypeButtons.getHeight());
    outputsTypeNote.setBounds(0, outputsTypeButtons.getBottom() + 4, outputsTypeButtons.getWidth(), 15);
    triggerPanel.setTopLeftPosition(w / 2 + 3, y2);
    if (half >= 0)
        triggerPanel.setFixedWidth(half);
}
