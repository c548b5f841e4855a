#pragma once

#include "gui/editor/DrumMachineEditor.h"
#include "gui/skin/GFXButton.h"
#include "gui/toolkit/PanelComponent.h"
#include "gui/toolkit/PopupMenuEx.h"
#include "gui/toolkit/RadioButtons.h"

#include <memory>

// The "Outputs" page: the outputs and the output type new instances start
// with, and this instance's trigger output. It shows the drum machine's
// values when built, after a restored state and after "Set from current
// assignations"; it keeps no copy of them.
class DrumMachineEditor::OutputsSettingsComponent : public juce::Component,
                                                    public RadioButtons::Listener,
                                                    public ComboBoxEx::Listener,
                                                    public juce::Button::Listener,
                                                    public BasePlugin::Listener
{
public:
    explicit OutputsSettingsComponent(DrumMachine& drumMachine);
    ~OutputsSettingsComponent() override;

    void refresh();

    void resized() override;
    void childBoundsChanged(juce::Component*) override { resized(); }
    void lookAndFeelChanged() override;

    void radioButtonsChanged(RadioButtons* group) override;
    void comboBoxChanged(ComboBoxEx* box) override;
    void buttonClicked(juce::Button* button) override;
    void pluginStateRestored(BasePlugin* plugin) override;

    static constexpr int noSourceId = 0xffff;

    ComboBoxEx& getOutputCombo(int instrument) const { return *outputCombos[instrument]; }
    ComboBoxEx& getSourceCombo() noexcept { return sourceCombo; }
    ComboBoxEx& getTriggerOutputCombo() noexcept { return triggerOutputCombo; }
    TextButtonEx& getSetFromCurrentButton() noexcept { return setFromCurrentButton; }
    RadioButtons& getOutputsTypeButtons() noexcept { return outputsTypeButtons; }

private:
    int shownTriggerSource() const;

    DrumMachine& drumMachine;

    // The panels' contents, declared before the panels so that each panel
    // goes first and never points at a dead content.
    juce::OwnedArray<juce::Label> instrumentLabels;
    juce::OwnedArray<ComboBoxEx> outputCombos;
    juce::OwnedArray<ComponentRow> instrumentColumns;
    ComponentRow instrumentRow;
    TextButtonEx setFromCurrentButton { "Set from current assignations", 0 };
    ComponentRow defaultOutputsContent;
    juce::Label sourceLabel { {}, "Source: " };
    ComboBoxEx sourceCombo;
    juce::Label outputLabel { {}, "Output: " };
    ComboBoxEx triggerOutputCombo;
    ComponentRow triggerContent;

    PanelComponent defaultOutputsPanel { "Default outputs assigns" };
    RadioButtons outputsTypeButtons { "Default outputs type", { "Stereo", "Mono" } };
    juce::Label outputsTypeNote { {}, "Outputs type is affected when plug-in is inserted." };
    PanelComponent triggerPanel { "Trigger output" };
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE(OutputsSettingsComponent)
};
