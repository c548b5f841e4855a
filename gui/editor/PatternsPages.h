#pragma once

#include "gui/editor/DrumMachineEditor.h"
#include "gui/editor/EditorFileChooser.h"
#include "gui/skin/GFXButton.h"
#include "gui/toolkit/PanelComponent.h"
#include "gui/toolkit/PathComponent.h"

#include <functional>
#include <memory>
#include <vector>

// The "Patterns" page: the pattern banks a new instance loads, one choice
// per pattern type of the sequencer (host and native, or one generic).
class DrumMachineEditor::PatternsSettingsComponent : public juce::Component,
                                                     public RadioButtons::Listener,
                                                     public PathComponent::Listener
{
public:
    explicit PatternsSettingsComponent(DrumMachine& drumMachine);
    ~PatternsSettingsComponent() override;

    void refresh();

    void resized() override;
    void childBoundsChanged(juce::Component*) override { resized(); }

    void radioButtonsChanged(RadioButtons* group) override;
    void pathChanged(PathComponent* picker) override;

    // In the order shown: host then native, or the one generic choice.
    int getNumChoices() const noexcept { return (int) choices.size(); }
    DefaultResourcesRadioButtons& getChoice(int index) const { return *choices[(size_t) index].buttons; }

private:
    // One pattern type's choice and where it is kept in the sequencer.
    struct Choice
    {
        std::unique_ptr<DefaultResourcesRadioButtons> buttons;
        int* mode = nullptr;
        std::function<juce::String()> getPath;
        std::function<void(const juce::File&)> setPath;
    };

    Choice* findChoice(RadioButtons* group);

    DrumMachine& drumMachine;
    DrumMachineSeq& sequencer;
    std::vector<Choice> choices;
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE(PatternsSettingsComponent)
};

// The "Drum map" page: loads and saves the current drum map, and chooses the
// map a new instance starts with. A file that cannot be read or written is
// reported through onFileProblem; the map stays as it was.
class DrumMachineEditor::DrumMapSettingsComponent : public juce::Component,
                                                    public juce::Button::Listener,
                                                    public RadioButtons::Listener,
                                                    public PathComponent::Listener
{
public:
    explicit DrumMapSettingsComponent(DrumMachine& drumMachine);
    ~DrumMapSettingsComponent() override;

    void refresh();

    void resized() override;
    void childBoundsChanged(juce::Component*) override { resized(); }

    void buttonClicked(juce::Button* button) override;
    void radioButtonsChanged(RadioButtons* group) override;
    void pathChanged(PathComponent* picker) override;

    TextButtonEx& getLoadButton() noexcept { return loadButton; }
    TextButtonEx& getSaveButton() noexcept { return saveButton; }
    DefaultResourcesRadioButtons& getDefaultMapButtons() noexcept { return defaultMapButtons; }

    std::function<void(const juce::String& text)> onFileProblem;

private:
    void loadMap(const juce::File& file);
    void saveMap(const juce::File& file);
    void reportProblem(const juce::String& text);

    DrumMachine& drumMachine;

    TextButtonEx loadButton { "Load", 0 };
    TextButtonEx saveButton { "Save", 0 };
    ComponentRow buttonRow;
    PanelComponent currentMapPanel { "Current drum map" };
    DefaultResourcesRadioButtons defaultMapButtons { "Default drum map", { "Factory map", "User defined" } };
    EditorFileChooser fileChooser;
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE(DrumMapSettingsComponent)
};
