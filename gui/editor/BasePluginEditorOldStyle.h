#pragma once

#include "framework/BasePluginOldStyle.h"
#include "gui/editor/PresetBrowserWindow.h"
#include "gui/skin/BasePluginEditor.h"
#include "gui/skin/GFXDisplay.h"
#include "gui/toolkit/PathComponent.h"
#include "gui/toolkit/RadioButtons.h"

#include <memory>

// The editor layer of a processor that keeps a preset bank: renames the
// current preset from the skin's preset name display, opens the preset
// browser window for event 1004 "Browse presets", adds the "Presets" options
// page, and lets the MIDI-learn page's dialogs offer the older controller map
// files too. Message thread only.
class BasePluginEditorOldStyle : public BasePluginEditor, public RadioButtons::Listener, public GFXDisplayListener
{
public:
    // The options page "Presets": how edits are stored into the current
    // preset, how a preset change is carried out (only for processors with
    // that setting), and which bank new instances start with.
    class PresetsSettingsComponent : public juce::Component,
                                     public RadioButtons::Listener,
                                     public PathComponent::Listener
    {
    public:
        PresetsSettingsComponent(BasePluginOldStyle& plugin, const juce::String& bankFileWildcards);
        ~PresetsSettingsComponent() override;

        // Shows the processor's settings; nobody is told.
        void updateFromPlugin();

        void resized() override;
        void radioButtonsChanged(RadioButtons* source) override;
        void pathChanged(PathComponent* source) override;

        RadioButtons& getStoringButtons() const noexcept { return *storingButtons; }
        RadioButtons& getChangingButtons() const noexcept { return *changingButtons; }
        DefaultResourcesRadioButtons& getDefaultPresetsButtons() const noexcept { return *defaultPresetsButtons; }

        static constexpr int groupGap = 10;

    private:
        BasePluginOldStyle& plugin;
        std::unique_ptr<RadioButtons> storingButtons;
        std::unique_ptr<RadioButtons> changingButtons;
        std::unique_ptr<DefaultResourcesRadioButtons> defaultPresetsButtons;

        JUCE_DECLARE_NON_COPYABLE(PresetsSettingsComponent)
    };

    explicit BasePluginEditorOldStyle(BasePluginOldStyle& plugin);
    ~BasePluginEditorOldStyle() override;

    void controllerEventTriggered(GUIController* controller, int eventId) override;
    void radioButtonsChanged(RadioButtons* source) override;
    void displayTextChanged(GFXDisplay* display) override;

    GFXDisplay* getPresetNameDisplay() const noexcept { return presetNameDisplay; }
    PresetsSettingsComponent& getPresetsPage() const noexcept { return *presetsPage; }
    // A hidden child of the editor until event 1004 shows it.
    OldStylePresetBrowserWindow& getPresetBrowserWindow() const noexcept { return *presetBrowserWindow; }

protected:
    BasePluginOldStyle& pluginOldStyle;

private:
    GFXDisplay* presetNameDisplay = nullptr;
    std::unique_ptr<OldStylePresetBrowserWindow> presetBrowserWindow;
    std::unique_ptr<PresetsSettingsComponent> presetsPage;

    JUCE_DECLARE_NON_COPYABLE(BasePluginEditorOldStyle)
};
