/*
 * Holds two settings pages: the default patterns, and the drum map with its own default. Each
 * fills its radio buttons and path picker in refresh and writes a change back as its listener
 * methods are called. The patterns page builds one or two choices and works on the sequencer's own
 * values, so it needs a sequencer that exists and outlives it. The drum map page also loads and
 * saves the current map through a file dialog.
 */
#include "gui/editor/PatternsPages.h"

namespace
{
// The library's File asserts on a relative path; only a full one is taken.
bool isUsablePath(const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath(path);
}

void showStoredPath(PathComponent& picker, const juce::String& stored)
{
    picker.setPath(stored, false);
    picker.updateTextWidths();
}
} // namespace

//==============================================================================
DrumMachineEditor::PatternsSettingsComponent::PatternsSettingsComponent(DrumMachine& dm)
    : drumMachine(dm), sequencer(*dm.getSequencer())
{
    // The order matters, because the selected index itself is what gets stored: 0 for factory
    // patterns, 1 for cleared ones and 2 for the user's file.
    const juce::StringArray options { "Factory patterns", "Clear patterns", "User defined" };
    auto addChoice = [&](const juce::String& title, PatternType type, int& mode, std::function<juce::String()> get,
                         std::function<void(const juce::File&)> set) {
        Choice choice;
        choice.buttons = std::make_unique<DefaultResourcesRadioButtons>(title, options);
        choice.buttons->pathComponent.filePatterns = sequencer.getPatternBankFileWildcardsForType(type);
        choice.buttons->pathComponent.chooserTitle = title;
        // Points at the sequencer's own setting, so refresh reads it and radioButtonsChanged
        // writes it without a copy that could fall out of step.
        choice.mode = &mode;
        choice.getPath = std::move(get);
        choice.setPath = std::move(set);
        // Moving the choice moves only the pointer to its buttons. The buttons stay at one
        // address, which the searches by address in findChoice and pathChanged depend on.
        choices.push_back(std::move(choice));
    };
    // The lambdas below capture this name by reference and are called long after the constructor
    // ends. They refer to the sequencer itself, not to the local name, so they stay valid as long
    // as the sequencer lives.
    auto& seq = sequencer;
    // With host mode there are two separate choices, host and native, each with its own mode and
    // file; otherwise a single generic one.
    if (seq.supportsHostMode())
    {
        addChoice(
            "Default host patterns", patterntype::host, seq.defaultHostPatterns,
            [&seq] { return seq.getUserDefinedHostPatternsFile(); },
            [&seq](const juce::File& f) { seq.setUserDefinedHostPatternsFile(f); });
        addChoice(
            "Default native patterns", patterntype::native, seq.defaultNativePatterns,
            [&seq] { return seq.getUserDefinedNativePatternsFile(); },
            [&seq](const juce::File& f) { seq.setUserDefinedNativePatternsFile(f); });
    }
    else
    {
        addChoice(
            "Default patterns", patterntype::generic, seq.defaultPatterns,
            [&seq] { return seq.getUserDefinedPatternsFile(); },
            [&seq](const juce::File& f) { seq.setUserDefinedPatternsFile(f); });
    }
    // Listeners are added once the list is complete and before the first refresh.
    for (auto& choice : choices)
    {
        choice.buttons->addListener(this);
        choice.buttons->pathComponent.addListener(this);
        addAndMakeVisible(*choice.buttons);
    }
    refresh();
}

DrumMachineEditor::PatternsSettingsComponent::~PatternsSettingsComponent()
{
    for (auto& choice : choices)
    {
        choice.buttons->removeListener(this);
        choice.buttons->pathComponent.removeListener(this);
    }
}

DrumMachineEditor::PatternsSettingsComponent::Choice*
DrumMachineEditor::PatternsSettingsComponent::findChoice(RadioButtons* group)
{
    // Matches by address and gives null for a group that is not on this page, which the caller
    // must test.
    for (auto& choice : choices)
        if (choice.buttons.get() == group)
            return &choice;
    return nullptr;
}

void DrumMachineEditor::PatternsSettingsComponent::refresh()
{
    for (auto& choice : choices)
    {
        choice.buttons->setSelectedIndex(*choice.mode, false);
        showStoredPath(choice.buttons->pathComponent, choice.getPath());
    }
}

void DrumMachineEditor::PatternsSettingsComponent::radioButtonsChanged(RadioButtons* group)
{
    if (auto* choice = findChoice(group))
    {
        // The sequencer's settings are kept on the message thread, under the state lock for documents.
        const juce::ScopedLock sl(drumMachine.getStateLock());
        // No selection is a negative index, which must not reach the stored mode.
        if (group->getSelectedIndex() >= 0)
            *choice->mode = group->getSelectedIndex();
    }
}

void DrumMachineEditor::PatternsSettingsComponent::pathChanged(PathComponent* picker)
{
    for (auto& choice : choices)
    {
        if (&choice.buttons->pathComponent != picker)
            continue;
        // An empty or relative path is passed over without a message: the stored file stays, and
        // the picker keeps its text until the next refresh.
        if (isUsablePath(picker->path))
        {
            const juce::ScopedLock sl(drumMachine.getStateLock());
            choice.setPath(juce::File(picker->path));
        }
        return;
    }
}

void DrumMachineEditor::PatternsSettingsComponent::resized()
{
    // A call that comes in while the loop below is placing children returns at once, so placing
    // them cannot start a second layout.
    if (layingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    int y = 0;
    for (auto& choice : choices)
    {
        // Each group keeps its own height and takes the full width. With a first group 80 high,
        // the second starts at 90.
        choice.buttons->setBounds(0, y, getWidth(), choice.buttons->getHeight());
        y = choice.buttons->getBottom() + 10;
    }
}

//==============================================================================
DrumMachineEditor::DrumMapSettingsComponent::DrumMapSettingsComponent(DrumMachine& dm) : drumMachine(dm)
{
    loadButton.addListener(this);
    saveButton.addListener(this);
    buttonRow.addAndMakeVisible(loadButton);
    buttonRow.addAndMakeVisible(saveButton);
    // The row holds both buttons, so the panel needs only this one content component.
    currentMapPanel.setContentComponent(&buttonRow);

    defaultMapButtons.pathComponent.filePatterns = drumMachine.getDrumMapFileWildcards();
    defaultMapButtons.pathComponent.chooserTitle = "Default drum map";
    defaultMapButtons.addListener(this);
    defaultMapButtons.pathComponent.addListener(this);

    addAndMakeVisible(currentMapPanel);
    addAndMakeVisible(defaultMapButtons);
    refresh();
}

DrumMachineEditor::DrumMapSettingsComponent::~DrumMapSettingsComponent()
{
    loadButton.removeListener(this);
    saveButton.removeListener(this);
    defaultMapButtons.removeListener(this);
    defaultMapButtons.pathComponent.removeListener(this);
}

void DrumMachineEditor::DrumMapSettingsComponent::refresh()
{
    // Shows the stored mode and file together; the path is shown whichever button is selected.
    defaultMapButtons.setSelectedIndex(drumMachine.getDefaultDrumMapMode(), false);
    showStoredPath(defaultMapButtons.pathComponent, drumMachine.getUserDefinedDrumMapFile());
}

void DrumMachineEditor::DrumMapSettingsComponent::radioButtonsChanged(RadioButtons* group)
{
    if (group == &defaultMapButtons && group->getSelectedIndex() >= 0)
        drumMachine.setDefaultDrumMapMode(group->getSelectedIndex());
}

void DrumMachineEditor::DrumMapSettingsComponent::pathChanged(PathComponent* picker)
{
    if (picker == &defaultMapButtons.pathComponent && isUsablePath(picker->path))
        drumMachine.setUserDefinedDrumMapFile(picker->path);
}

void DrumMachineEditor::DrumMapSettingsComponent::buttonClicked(juce::Button* button)
{
    // Both buttons use one chooser, so a load and a save dialog cannot be open together. The start
    // folder is read at the click and so follows the last remembered one.
    const auto startFolder = drumMachine.recentlyUsedDirectory;
    if (button == &loadButton)
        fileChooser.launch({ "Load drum map", startFolder, drumMachine.getDrumMapFileWildcards(), false, {} },
                           [this](const juce::File& file) { loadMap(file); });
    else if (button == &saveButton)
        fileChooser.launch({ "Save drum map", startFolder, drumMachine.getDrumMapFileWildcard(), true,
                             drumMachine.getDrumMapFileExtension() },
                           [this](const juce::File& file) { saveMap(file); });
}

void DrumMachineEditor::DrumMapSettingsComponent::loadMap(const juce::File& file)
{
    // Only a folder that gave a drum map is remembered.
    if (drumMachine.loadDrumMapFile(file))
        drumMachine.setRecentlyUsedDirectory(file.getParentDirectory());
    else
        reportProblem("Could not load the drum map " + file.getFileName());
}

void DrumMachineEditor::DrumMapSettingsComponent::saveMap(const juce::File& chosen)
{
    // The full name is worked out first so that the file written and the name in the message are
    // the same. A name launch has already completed passes through unchanged.
    const auto file = EditorFileChooser::withEnforcedExtension(chosen, drumMachine.getDrumMapFileExtension());
    if (!drumMachine.saveDrumMapFile(file))
        reportProblem("Could not save the drum map " + file.getFileName());
    // Reached after a failed save too, whereas loadMap remembers the folder only on success.
    drumMachine.setRecentlyUsedDirectory(file.getParentDirectory());
}

void DrumMachineEditor::DrumMapSettingsComponent::reportProblem(const juce::String& text)
{
    // The page has no status display of its own. Whoever sets this callback shows the text; with
    // none set, the message is dropped.
    if (onFileProblem)
        onFileProblem(text);
}

void DrumMachineEditor::DrumMapSettingsComponent::resized()
{
    if (layingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    const int w = getWidth();
    // The panel is placed and given its width first, because the default map buttons start 10
    // below its bottom edge.
    currentMapPanel.setTopLeftPosition(0, 0);
    if (w >= 0)
        currentMapPanel.setFixedWidth(w);
    defaultMapButtons.setBounds(0, currentMapPanel.getBottom() + 10, w, defaultMapButtons.getHeight());
}
