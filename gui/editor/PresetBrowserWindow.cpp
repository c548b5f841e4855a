/*
 * Lays out the preset browser between a column of icon buttons and a row of file buttons, and
 * passes each click to the plug-in. Changes of the current preset or its name come back as
 * parameter notifications, which move the selection or refresh the columns; changes that no
 * parameter reports, such as added groups or a loaded bank, are followed by an explicit refresh.
 * File work starts in a chooser and continues in a callback with the chosen file. Listeners are
 * registered last and removed first, so that notifications meet a complete window.
 */
#include "gui/editor/PresetBrowserWindow.h"

#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/ToolkitFonts.h"

namespace
{
constexpr int iconSize = 0;
constexpr int textButtonStyle = 0;
constexpr int labelHeight = 20;
// The library label's default horizontal border, on each side, twice.
constexpr int labelBorderAllowance = 4 * 5;
constexpr int repeatDelayMs = 1000;
constexpr int repeatIntervalMs = 100;

// The tooltip of a text button: the skin button names its event on hover,
// and these fire none, so the name given is the text to show.
void setTextButtonTooltip(TextButtonEx& button, const juce::String& text)
{
    button.clickEventName = text;
    button.setTooltip(text);
}
} // namespace

OldStylePresetBrowserWindow::OldStylePresetBrowserWindow(BasePluginOldStyle& p) : plugin(p)
{
    // 1. The frame.
    setTitle("Preset Browser");

    // 2. The browser, without columns until the first notification of 110000.
    browser = std::make_unique<OldStylePresetsBrowser>(this, &plugin);
    addAndMakeVisible(*browser);

    // 3. The labels.
    const auto font = toolkitfonts::plain(13.0f);
    for (auto* entry : { &presetLabel, &bankLabel })
    {
        entry->setText(entry == &presetLabel ? "Preset" : "Bank", juce::dontSendNotification);
        // Rounded up so that the text is not cut short: a text 37.4 pixels wide gives a label of
        // 38 + 20 = 58.
        entry->setSize((int) std::ceil(font.getStringWidthFloat(entry->getText())) + labelBorderAllowance, labelHeight);
        entry->setJustificationType(juce::Justification::centredRight);
        entry->setFont(font);
    }

    // 4. The rows.
    iconColumn.isVertical = true;
    iconColumn.gap = 0;
    iconColumn.alignment = 0;
    iconColumn.updateLayout();
    fileRow.isVertical = false;
    fileRow.gap = 0;
    fileRow.alignment = 1;
    fileRow.updateLayout();
    addAndMakeVisible(iconColumn);
    addAndMakeVisible(fileRow);

    // 5. The buttons.
    addGroupButton = std::make_unique<juce::ImageButton>("Add Group");
    removeGroupButton = std::make_unique<juce::ImageButton>("Rem Group");
    copyButton = std::make_unique<juce::ImageButton>("Copy");
    pasteButton = std::make_unique<juce::ImageButton>("Paste");
    previousButton = std::make_unique<juce::ImageButton>("Up");
    nextButton = std::make_unique<juce::ImageButton>("Down");
    loadPresetButton = std::make_unique<TextButtonEx>("Load", textButtonStyle);
    savePresetButton = std::make_unique<TextButtonEx>("Save", textButtonStyle);
    loadBankButton = std::make_unique<TextButtonEx>("Load", textButtonStyle);
    saveBankButton = std::make_unique<TextButtonEx>("Save", textButtonStyle);

    // The order here is also the order on screen, because step 6 walks the same table to fill the
    // icon column.
    const std::pair<juce::ImageButton*, const char*> icons[] = {
        { addGroupButton.get(), "Add group" },
        { removeGroupButton.get(), "Remove empty group" },
        { copyButton.get(), "Copy current preset" },
        { pasteButton.get(), "Paste copied preset" },
        { previousButton.get(), "Select previous preset" },
        { nextButton.get(), "Select next preset" },
    };
    for (const auto& entry : icons)
    {
        entry.first->addListener(this);
        entry.first->setTooltip(entry.second);
    }
    const std::pair<TextButtonEx*, const char*> texts[] = {
        { loadPresetButton.get(), "Load preset" },
        { savePresetButton.get(), "Save current preset" },
        { loadBankButton.get(), "Load preset bank" },
        { saveBankButton.get(), "Save current preset bank" },
    };
    for (const auto& entry : texts)
    {
        entry.first->addListener(this);
        setTextButtonTooltip(*entry.first, entry.second);
    }
    // Holding the button down steps again after one second and then ten times a second; the -1
    // keeps that pace from speeding up.
    previousButton->setRepeatSpeed(repeatDelayMs, repeatIntervalMs, -1);
    nextButton->setRepeatSpeed(repeatDelayMs, repeatIntervalMs, -1);
    // Called by hand because the icon buttons exist only now; an earlier call would have skipped
    // their null pointers and left them without images.
    lookAndFeelChanged();

    // 6. Into the rows, in their order.
    for (const auto& entry : icons)
        iconColumn.addAndMakeVisible(entry.first);
    fileRow.addAndMakeVisible(presetLabel);
    fileRow.addAndMakeVisible(*loadPresetButton);
    fileRow.addAndMakeVisible(*savePresetButton);
    fileRow.addAndMakeVisible(bankLabel);
    fileRow.addAndMakeVisible(*loadBankButton);
    fileRow.addAndMakeVisible(*saveBankButton);

    // No group column yet: no group to add in front of or to remove.
    updateGroupButtons();

    // 7. The current preset, from any thread, later on this one.
    plugin.parameterManager.addAsyncListenerTo(frameworkids::currentPresetNumberId, this);
    plugin.parameterManager.addAsyncListenerTo(frameworkids::currentPresetNameId, this);
    plugin.addStateListener(this);
}

// Listeners go first, so that no notification or click arrives while the parts are being deleted.
// The browser goes last, after the buttons that act on it.
OldStylePresetBrowserWindow::~OldStylePresetBrowserWindow()
{
    plugin.removeStateListener(this);
    plugin.parameterManager.removeAsyncListenerFrom(frameworkids::currentPresetNumberId, this);
    plugin.parameterManager.removeAsyncListenerFrom(frameworkids::currentPresetNameId, this);
    // The casts give the image and text buttons one common pointer type, which the braced list
    // needs.
    for (auto* b : { (juce::Button*) addGroupButton.get(), (juce::Button*) removeGroupButton.get(),
                     (juce::Button*) copyButton.get(), (juce::Button*) pasteButton.get(),
                     (juce::Button*) previousButton.get(), (juce::Button*) nextButton.get(),
                     (juce::Button*) loadPresetButton.get(), (juce::Button*) savePresetButton.get(),
                     (juce::Button*) loadBankButton.get(), (juce::Button*) saveBankButton.get() })
        b->removeListener(this);
    problemWindow.reset();
    loadPresetButton.reset();
    savePresetButton.reset();
    loadBankButton.reset();
    saveBankButton.reset();
    // A deleted JUCE component leaves its parent by itself, so only the two labels, which are
    // members, are still in the row here.
    fileRow.removeAllChildren();
    addGroupButton.reset();
    removeGroupButton.reset();
    copyButton.reset();
    pasteButton.reset();
    previousButton.reset();
    nextButton.reset();
    iconColumn.removeAllChildren();
    browser.reset();
}

void OldStylePresetBrowserWindow::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    // Under another look and feel the buttons keep the images they have.
    if (auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
    {
        const std::pair<juce::ImageButton*, int> icons[] = {
            { addGroupButton.get(), DefaultLookAndFeel::iconAdd },
            { removeGroupButton.get(), DefaultLookAndFeel::iconRemove },
            { copyButton.get(), DefaultLookAndFeel::iconCopy },
            { pasteButton.get(), DefaultLookAndFeel::iconPaste },
            { previousButton.get(), DefaultLookAndFeel::iconUp },
            { nextButton.get(), DefaultLookAndFeel::iconDown },
        };
        for (const auto& entry : icons)
            if (entry.first != nullptr)
                laf->setIconButtonImages(entry.first, entry.second, iconSize);
    }
    // New images can change the size of the icon column, and the browser's left edge depends on
    // its width.
    resized();
}

void OldStylePresetBrowserWindow::resized()
{
    WindowComponent::resized();
    // Sizes can be set before the constructor has made the browser, or after the destructor has
    // deleted it.
    if (browser == nullptr)
        return;
    auto area = getContentArea();
    iconColumn.setTopLeftPosition(area.getTopLeft());
    // Placed before the area is trimmed, since removeFromBottom would move the bottom edge it is
    // aligned to. With a content area of 600 x 300, an icon column 24 wide and a file row 20 high,
    // the browser gets 571 x 280, starting 29 from the left.
    fileRow.setTopLeftPosition(area.getRight() - fileRow.getWidth(), area.getBottom() - fileRow.getHeight());
    area.removeFromLeft(iconColumn.getWidth() + 5);
    area.removeFromBottom(fileRow.getHeight());
    browser->setBounds(area);
}

// The rows size themselves, so their growth has to reach the browser's bounds. The moves made by
// resized lead back here as well; that ends because JUCE reports no change when the same bounds
// are set again.
void OldStylePresetBrowserWindow::childBoundsChanged(juce::Component*)
{
    resized();
}

void OldStylePresetBrowserWindow::updateGroupButtons()
{
    // The browser calls this whenever its columns change, which can be before the buttons exist or
    // while the window is being torn down.
    if (addGroupButton == nullptr || browser == nullptr)
        return;
    auto* groups = browser->getGroupColumn();
    if (groups != nullptr && groups->getList().getNumSelectedRows() == 1)
    {
        addGroupButton->setEnabled(true);
        // Only an empty group can be removed, so no preset ever loses its group this way.
        removeGroupButton->setEnabled(plugin.getGroupSize(groups->getList().getSelectedRow(0)) == 0);
    }
    else
    {
        addGroupButton->setEnabled(false);
        removeGroupButton->setEnabled(false);
    }
}

void OldStylePresetBrowserWindow::parameterChanged(Parameter* parameter)
{
    if (parameter == nullptr || browser == nullptr)
        return;
    if (parameter->getId() == frameworkids::currentPresetNumberId)
    {
        // The parameter holds a bank-wide index, the browser wants a row: preset 19 in a group
        // starting at 16 becomes row 3. A group without a start gives row -1.
        const int v = parameter->getIntValue();
        const int g = plugin.getGroupOfPreset(v);
        const int s = plugin.getGroupStart(g);
        browser->showPreset(g, s == -1 ? -1 : v - s);
    }
    else if (parameter->getId() == frameworkids::currentPresetNameId)
    {
        // A new name moves nothing, so the selection can stay and the texts are simply read again.
        browser->refreshColumns();
    }
}

void OldStylePresetBrowserWindow::pluginStateRestored(BasePlugin*)
{
    bankChanged();
}

void OldStylePresetBrowserWindow::bankChanged()
{
    // Without columns there is nothing out of date; the first preset number notification opens
    // them through showPreset.
    if (browser == nullptr || browser->getNumColumns() == 0)
        return;
    // Has to come before showPreset, which selects by row and needs the lists to match the new
    // bank.
    browser->refreshColumns();
    const int v = plugin.getCurrentPresetIndex();
    const int g = plugin.getGroupOfPreset(v);
    const int s = plugin.getGroupStart(g);
    browser->showPreset(g, s == -1 ? -1 : v - s);
}

void OldStylePresetBrowserWindow::buttonClicked(juce::Button* button)
{
    if (button == addGroupButton.get())
    {
        // A new empty group in front of the selected one, which the preset
        // column (showing its group by position) then shows.
        plugin.insertGroup(browser->getSelectedGroup());
        // No parameter reports a change in the number of groups, so the columns have to be told
        // here.
        browser->refreshColumns();
    }
    else if (button == removeGroupButton.get())
    {
        removeSelectedEmptyGroup();
    }
    else if (button == copyButton.get())
    {
        plugin.copyCurrentPreset();
    }
    else if (button == pasteButton.get())
    {
        plugin.pasteCopiedPreset();
    }
    else if (button == previousButton.get())
    {
        // The browser is not touched here: the new preset number arrives through parameterChanged,
        // the same way as a change made elsewhere.
        plugin.selectPreviousPreset();
    }
    else if (button == nextButton.get())
    {
        plugin.selectNextPreset();
    }
    else if (button == loadPresetButton.get())
    {
        launchChooser("Load single preset", plugin.getPresetFileWildcards(), false,
                      [this](const juce::File& file) { loadPreset(file); });
    }
    else if (button == savePresetButton.get())
    {
        launchChooser(
            "Save current settings as preset", plugin.getPresetFileWildcard(), true,
            [this](const juce::File& file) { savePreset(file); }, plugin.getPresetFileExtension());
    }
    else if (button == loadBankButton.get())
    {
        launchChooser("Load preset bank", plugin.getPresetBankFileWildcards(), false,
                      [this](const juce::File& file) { loadBank(file); });
    }
    else if (button == saveBankButton.get())
    {
        launchChooser(
            "Save preset bank", plugin.getPresetBankFileWildcard(), true,
            [this](const juce::File& file) { saveBank(file); }, plugin.getPresetBankFileExtension());
    }
    else
    {
        WindowComponent::buttonClicked(button);
    }
}

void OldStylePresetBrowserWindow::removeSelectedEmptyGroup()
{
    const int g = browser->getSelectedGroup();
    {
        // Only the group list changes, never the records: an empty group
        // covers no preset. The state lock keeps whole-document operations out.
        const juce::ScopedLock state(plugin.getStateLock());
        plugin.getPresetBank().removeGroupIfEmpty(g);
    }
    // Outside the braces, so the state lock is already released while the lists are rebuilt.
    browser->refreshColumns();
}

void OldStylePresetBrowserWindow::launchChooser(const juce::String& title, const juce::String& patterns, bool saving,
                                                EditorFileChooser::Answer answer, const juce::String& extension)
{
    // Starts in the recently used folder; a cancel answers nothing.
    fileChooser.launch({ title, plugin.recentlyUsedDirectory, patterns, saving, extension }, std::move(answer));
}

void OldStylePresetBrowserWindow::loadPreset(const juce::File& file)
{
    // The file's preset replaces the current one and is applied; a file
    // that is no preset of ours changes nothing.
    if (plugin.loadPresetFile(file, plugin.getCurrentPresetIndex()))
        plugin.setRecentlyUsedDirectory(file.getParentDirectory());
}

void OldStylePresetBrowserWindow::savePreset(const juce::File& file)
{
    const auto extension = plugin.getPresetFileExtension();
    // A name that already has the extension stays as chosen. Otherwise withFileExtension replaces
    // whatever follows the last dot, so "Kit.old" keeps only "Kit" in front of the new extension.
    const auto target = file.hasFileExtension(extension) ? file : file.withFileExtension(extension);
    const bool written = plugin.savePresetFile(target, plugin.getCurrentPresetIndex());
    // Remembered even when writing failed, so the next chooser opens in the folder the user
    // picked; loadPreset does so only on success.
    plugin.setRecentlyUsedDirectory(target.getParentDirectory());
    if (!written)
        reportProblem("Could not save the preset " + target.getFileName());
}

// The new bank may have the same current preset number as the old one, which would trigger no
// notification, so bankChanged is called directly. A bank that fails to load leaves the columns
// alone.
void OldStylePresetBrowserWindow::loadBank(const juce::File& file)
{
    // The plug-in remembers the folder itself.
    if (plugin.loadPresetBankFile(file))
        bankChanged();
}

void OldStylePresetBrowserWindow::saveBank(const juce::File& file)
{
    const auto extension = plugin.getPresetBankFileExtension();
    const auto target = file.hasFileExtension(extension) ? file : file.withFileExtension(extension);
    if (!plugin.savePresetBankFile(target))
        reportProblem("Could not save the preset bank " + target.getFileName());
}

void OldStylePresetBrowserWindow::reportProblem(const juce::String& text)
{
    // Replaces and deletes the box of an earlier failure, so a pointer from getProblemWindow is
    // good only until the next one.
    problemWindow.reset(new Qz5::AlertWindow());
    problemWindow->setTitle(getTitle());
    problemWindow->getMessageLabel().setText(text, juce::dontSendNotification);
    // Follows the text, because the size is worked out from the message.
    problemWindow->updateSize();
    problemWindow->addButton("OK", 1);
    // Added hidden; show then brings up the finished box.
    addChildComponent(*problemWindow);
    problemWindow->show();
    if (onFileProblem)
        onFileProblem(text);
}
