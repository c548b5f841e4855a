#pragma once

#include "framework/BasePluginOldStyle.h"
#include "gui/editor/EditorFileChooser.h"
#include "gui/editor/PresetBrowserColumns.h"
#include "gui/skin/AlertWindow.h"
#include "gui/skin/GFXButton.h"
#include "gui/toolkit/PanelComponent.h"
#include "gui/toolkit/WindowComponent.h"

#include <functional>
#include <memory>

// The pseudo-modal window "Preset Browser" that the editor's preset layer
// makes hidden with the editor (639 x 350) and shows for event 1004: the
// browser of groups and presets, kept in step with the current preset through
// parameters 110000 and 110001, with buttons to add and remove groups, copy
// and paste the current preset, step to the previous or next preset, and load
// and save single presets and whole banks. Every change to the bank is made by
// the plug-in. A save that fails leaves the old file and says so in a box.
// Message thread only.
class OldStylePresetBrowserWindow : public WindowComponent, public Parameter::Listener, public BasePlugin::Listener
{
public:
    static constexpr int defaultWidth = 639;
    static constexpr int defaultHeight = 350;

    explicit OldStylePresetBrowserWindow(BasePluginOldStyle& plugin);
    ~OldStylePresetBrowserWindow() override;

    // Enables the group buttons by the group column's selection.
    void updateGroupButtons();

    // Told, besides the box, when a file could not be written (the editor
    // puts it in its status bar).
    std::function<void(const juce::String& text)> onFileProblem;

    OldStylePresetsBrowser& getBrowser() noexcept { return *browser; }
    ComponentRow& getIconColumn() noexcept { return iconColumn; }
    ComponentRow& getFileRow() noexcept { return fileRow; }
    juce::Label& getPresetLabel() noexcept { return presetLabel; }
    juce::Label& getBankLabel() noexcept { return bankLabel; }
    juce::ImageButton& getAddGroupButton() noexcept { return *addGroupButton; }
    juce::ImageButton& getRemoveGroupButton() noexcept { return *removeGroupButton; }
    juce::ImageButton& getCopyButton() noexcept { return *copyButton; }
    juce::ImageButton& getPasteButton() noexcept { return *pasteButton; }
    juce::ImageButton& getPreviousButton() noexcept { return *previousButton; }
    juce::ImageButton& getNextButton() noexcept { return *nextButton; }
    TextButtonEx& getLoadPresetButton() noexcept { return *loadPresetButton; }
    TextButtonEx& getSavePresetButton() noexcept { return *savePresetButton; }
    TextButtonEx& getLoadBankButton() noexcept { return *loadBankButton; }
    TextButtonEx& getSaveBankButton() noexcept { return *saveBankButton; }
    // The box of the last failed save, or null.
    Qz5::AlertWindow* getProblemWindow() const noexcept { return problemWindow.get(); }

    void lookAndFeelChanged() override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    bool isBackgroundDimmed() override { return true; }
    void buttonClicked(juce::Button* button) override;
    void parameterChanged(Parameter* parameter) override;
    // After a host's restore: the bank may be another with the same current
    // preset, which no parameter reports.
    void pluginStateRestored(BasePlugin*) override;
    // Shows the bank as it is now: its groups, and the current preset's group
    // in the preset column.
    void bankChanged();

private:
    void removeSelectedEmptyGroup();
    void launchChooser(const juce::String& title, const juce::String& patterns, bool saving,
                       EditorFileChooser::Answer answer, const juce::String& extension = {});
    void loadPreset(const juce::File& file);
    void savePreset(const juce::File& file);
    void loadBank(const juce::File& file);
    void saveBank(const juce::File& file);
    void reportProblem(const juce::String& text);

    BasePluginOldStyle& plugin;
    std::unique_ptr<OldStylePresetsBrowser> browser;
    ComponentRow iconColumn, fileRow;
    juce::Label presetLabel, bankLabel;
    std::unique_ptr<juce::ImageButton> addGroupButton, removeGroupButton, copyButton, pasteButton, previousButton,
        nextButton;
    std::unique_ptr<TextButtonEx> loadPresetButton, savePresetButton, loadBankButton, saveBankButton;
    // The system's dialog, one at a time (tests answer it through its launcher).
    EditorFileChooser fileChooser;
    std::unique_ptr<Qz5::AlertWindow> problemWindow;

    JUCE_DECLARE_NON_COPYABLE(OldStylePresetBrowserWindow)
};
