/*
 * Ties a processor's preset bank to the editor window. The editor's constructor links the skin's
 * name display, the MIDI-learn page, a hidden preset browser and an options page to the processor.
 * From then on an edit travels from a control, through a listener callback, into the processor.
 * The options page takes values the other way in updateFromPlugin, which it runs once at the end
 * of its constructor. The default-presets buttons have two listeners: the page stores the chosen
 * mode and the editor shows a notice.
 */
#include "gui/editor/BasePluginEditorOldStyle.h"

#include "framework/BuiltInEvents.h"
#include "gui/skin/SkinControlNames.h"

BasePluginEditorOldStyle::BasePluginEditorOldStyle(BasePluginOldStyle& plugin)
    : BasePluginEditor(plugin), pluginOldStyle(plugin)
{
    // The cast gives null both for a missing child and for one of another class, so each later use
    // tests the pointer.
    presetNameDisplay = dynamic_cast<GFXDisplay*>(findChildByName(*this, skincontrols::presetNameDisplay));
    if (presetNameDisplay != nullptr)
        presetNameDisplay->addListener(static_cast<GFXDisplayListener*>(this));

    // The learn page's dialogs offer the older map files too; saving keeps
    // the current extension.
    auto& learnPage = getMidiControlPage();
    learnPage.extension = plugin.getMidiMapFileExtension();
    learnPage.setFileWildcard(plugin.getMidiMapFileWildcards());
    // Both lambdas hold the processor by reference, so it has to outlive the learn page. The
    // folder is read when the function is called, not when it is set here.
    learnPage.getStartFolder = [&plugin] { return plugin.recentlyUsedDirectory; };
    learnPage.onFolderUsed = [&plugin](const juce::File& folder) { plugin.setRecentlyUsedDirectory(folder); };

    // The preset browser, hidden until shown (centred, so its place does not
    // matter); a save that failed shows in the status bar too.
    presetBrowserWindow = std::make_unique<OldStylePresetBrowserWindow>(plugin);
    addChildComponent(*presetBrowserWindow);
    presetBrowserWindow->setSize(OldStylePresetBrowserWindow::defaultWidth, OldStylePresetBrowserWindow::defaultHeight);
    presetBrowserWindow->onFileProblem = [this](const juce::String& text) {
        getStatusBar().setMessage(text, settingsNoticePriority, true);
    };

    presetsPage = std::make_unique<PresetsSettingsComponent>(plugin, plugin.getPresetBankFileWildcards());
    presetsPage->getDefaultPresetsButtons().addListener(this);
    // The tab gets a bare pointer; the editor keeps ownership through presetsPage.
    getOptionsWindow().addTab("Presets", presetsPage.get(), 0);
}

BasePluginEditorOldStyle::~BasePluginEditorOldStyle()
{
    // The display is a child that outlives this destructor body, so it must forget the editor
    // first.
    if (presetNameDisplay != nullptr)
        presetNameDisplay->removeListener(static_cast<GFXDisplayListener*>(this));
    presetsPage.reset();
    presetBrowserWindow.reset();
}

void BasePluginEditorOldStyle::controllerEventTriggered(GUIController* controller, int eventId)
{
    if (eventId == builtinevents::browsePresets)
        presetBrowserWindow->show();
    else
        BasePluginEditor::controllerEventTriggered(controller, eventId);
}

// presetsPage is null until the constructor has made it and again once the destructor resets it,
// hence the test before its buttons are compared.
void BasePluginEditorOldStyle::radioButtonsChanged(RadioButtons* source)
{
    if (presetsPage != nullptr && source == &presetsPage->getDefaultPresetsButtons())
        showSettingsNotice("Default Presets");
}

void BasePluginEditorOldStyle::displayTextChanged(GFXDisplay* display)
{
    // Through the bank, which also republishes the current preset's name.
    if (display != nullptr && display == presetNameDisplay)
        pluginOldStyle.setPresetName(pluginOldStyle.getCurrentPresetIndex(), display->getText());
}

//==============================================================================
BasePluginEditorOldStyle::PresetsSettingsComponent::PresetsSettingsComponent(BasePluginOldStyle& p,
                                                                             const juce::String& bankFileWildcards)
    : plugin(p)
{
    storingButtons = std::make_unique<RadioButtons>("Preset storing", juce::StringArray { "Automatic", "On demand" });
    storingButtons->addListener(this);
    addAndMakeVisible(*storingButtons);

    changingButtons = std::make_unique<RadioButtons>("Changing type", juce::StringArray { "Normal", "Silent" });
    changingButtons->addListener(this);
    // Created even when the processor lacks the setting, only left invisible, so the other methods
    // can use the pointer without a test.
    addChildComponent(*changingButtons);
    changingButtons->setVisible(plugin.hasPresetChangingSetting());

    defaultPresetsButtons = std::make_unique<DefaultResourcesRadioButtons>(
        "Default presets", juce::StringArray { "Factory presets", "Clear presets", "User defined" });
    defaultPresetsButtons->addListener(this);
    defaultPresetsButtons->pathComponent.filePatterns = bankFileWildcards;
    defaultPresetsButtons->pathComponent.addListener(this);
    addAndMakeVisible(*defaultPresetsButtons);

    updateFromPlugin();
}

BasePluginEditorOldStyle::PresetsSettingsComponent::~PresetsSettingsComponent()
{
    // pathComponent belongs to the buttons, so this has to come before they are reset.
    defaultPresetsButtons->pathComponent.removeListener(this);
    defaultPresetsButtons.reset();
    changingButtons.reset();
    storingButtons.reset();
}

void BasePluginEditorOldStyle::PresetsSettingsComponent::updateFromPlugin()
{
    // A button's index is the stored value itself (0 Automatic, 1 On demand), so reordering the
    // captions would change what the setting means.
    storingButtons->setSelectedIndex(plugin.presetStoringOnDemand.load(), false);
    changingButtons->setSelectedIndex(plugin.silentPresetChange.load(), false);
    defaultPresetsButtons->setSelectedIndex(plugin.defaultPresetsMode, false);

    auto& picker = defaultPresetsButtons->pathComponent;
    const auto file = plugin.userDefinedPresetsFile.getFullPathName();
    // The widths are measured again only for a path that differs in more than letter case.
    if (!file.equalsIgnoreCase(picker.path))
    {
        picker.path = file;
        picker.updateTextWidths();
    }
}

void BasePluginEditorOldStyle::PresetsSettingsComponent::resized()
{
    const int w = getWidth();
    const bool changing = plugin.hasPresetChangingSetting();
    // With w = 400 each group is 197 wide and the second starts at 203, which leaves a gap of 6.
    // An odd width adds one pixel to the gap.
    storingButtons->setBounds(0, 0, changing ? w / 2 - 3 : w, storingButtons->getHeight());
    if (changing)
        changingButtons->setBounds(w - (w / 2 - 3), 0, w / 2 - 3, changingButtons->getHeight());
    defaultPresetsButtons->setBounds(0, storingButtons->getBottom() + groupGap, w, defaultPresetsButtons->getHeight());
}

void BasePluginEditorOldStyle::PresetsSettingsComponent::radioButtonsChanged(RadioButtons* source)
{
    if (source == storingButtons.get())
    {
        const int index = storingButtons->getSelectedIndex();
        plugin.presetStoringOnDemand = index;
        // Going back to Automatic stores the current preset at once, so edits made while storing
        // was on demand enter the bank now.
        if (index == 0)
            plugin.storePreset(plugin.getCurrentPresetIndex());
    }
    else if (source == changingButtons.get())
    {
        plugin.silentPresetChange = changingButtons->getSelectedIndex();
    }
    else if (source == defaultPresetsButtons.get())
    {
        plugin.defaultPresetsMode = defaultPresetsButtons->getSelectedIndex();
    }
}

void BasePluginEditorOldStyle::PresetsSettingsComponent::pathChanged(PathComponent* source)
{
    if (defaultPresetsButtons == nullptr || source != &defaultPresetsButtons->pathComponent)
        return;
    const auto& path = defaultPresetsButtons->pathComponent.path;
    // An empty or relative path becomes an empty File, meaning no user bank; juce::File expects an
    // absolute path.
    plugin.setUserDefinedPresetsFile(juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File());
}
