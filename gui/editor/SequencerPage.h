#pragma once

#include "gui/editor/DrumMachineEditor.h"
#include "gui/toolkit/CheckBox.h"
#include "gui/toolkit/PanelComponent.h"
#include "gui/toolkit/RadioButtons.h"

#include <array>

// The "Sequencer" page: the running instance's four sequencer modes (which
// follow the state parameters 3000 to 3003), the modes new instances start
// with, and how the host starts the native sequence.
class DrumMachineEditor::SequencerSettingsComponent : public juce::Component,
                                                      public CheckBox::Listener,
                                                      public RadioButtons::Listener,
                                                      public Parameter::Listener
{
public:
    // The boxes of each column, in this order.
    enum Mode
    {
        internalSequencerMode = 0,
        internalSyncMode,
        hostMode,
        noteOffMode,
        numModes
    };

    explicit SequencerSettingsComponent(DrumMachine& drumMachine);
    ~SequencerSettingsComponent() override;

    void refresh();
    void updateEnabledStates();

    void resized() override;
    void childBoundsChanged(juce::Component*) override { resized(); }

    void checkBoxClicked(CheckBox* box) override;
    void radioButtonsChanged(RadioButtons* group) override;
    void parameterChanged(Parameter* parameter) override;
    void parameterChangeGestureBegin(Parameter*) override {}
    void parameterChangeGestureEnd(Parameter*) override {}

    CheckBox& getCurrentBox(int mode) noexcept { return currentBoxes[(size_t) mode]; }
    // The instance's own flag of the mode, whether it applies or not.
    bool storedCurrentMode(int mode) const;
    CheckBox& getDefaultBox(int mode) noexcept { return defaultBoxes[(size_t) mode]; }
    RadioButtons& getHostPlayDetectionButtons() noexcept { return hostPlayDetectionButtons; }

private:
    static constexpr std::array<int, numModes> stateParameterIds { drumids::internalSequencerStateId,
                                                                   drumids::internalSyncStateId,
                                                                   drumids::hostModeStateId, drumids::noteOffStateId };

    DrumMachine& drumMachine;

    std::array<CheckBox, numModes> currentBoxes;
    std::array<CheckBox, numModes> defaultBoxes;
    ComponentRow currentColumn;
    ComponentRow defaultColumn;
    PanelComponent currentPanel { "Current settings" };
    PanelComponent defaultPanel { "Default settings" };
    RadioButtons hostPlayDetectionButtons { "Host play detection", { "By transport change", "By lowest C note" } };
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE(SequencerSettingsComponent)
};
