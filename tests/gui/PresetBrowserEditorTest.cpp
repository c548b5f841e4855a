// The preset browser in the product's editor: made hidden with the editor,
// opened by the front panel's BrowsePresetButton (event 1004), and in step
// with the front panel's preset name display both ways.
#include "framework/BuiltInEvents.h"
#include "gui/editor/TalvorenEditor.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXDisplay.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/ProductEditorFixture.h"

#include <gtest/gtest.h>

namespace
{
using PresetBrowserInTheEditor = guitest::ProductEditorTest;
} // namespace

TEST_F(PresetBrowserInTheEditor, MadeHiddenAndOpenedByTheBrowsePresetButton)
{
    auto& window = editor->getPresetBrowserWindow();
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.getWidth(), 639);
    EXPECT_EQ(window.getHeight(), 350);
    EXPECT_EQ(window.getParentComponent(), editor);
    // The start-up push of every parameter already opened the current preset's group.
    auto& browser = window.getBrowser();
    ASSERT_EQ(browser.getNumColumns(), 2);
    const int current = tv->getCurrentPresetIndex();
    const int group = tv->getGroupOfPreset(current);
    EXPECT_EQ(browser.getSelectedGroup(), group);
    EXPECT_EQ(browser.getPresetColumn()->getList().getSelectedRow(0), current - tv->getGroupStart(group));

    auto* button = dynamic_cast<GFXButton*>(BasePluginEditor::findChildByName(*editor, "BrowsePresetButton"));
    ASSERT_NE(button, nullptr);
    button->triggerClick();
    testsupport::pumpMessages();
    EXPECT_TRUE(window.isOpen());
    const auto centre = window.getBounds().getCentre() - editor->getLocalBounds().getCentre();
    EXPECT_LE(std::abs(centre.x), 1);
    EXPECT_LE(std::abs(centre.y), 1) << "centred over the editor";
    EXPECT_TRUE(window.getCoveringWindow().isVisible());
    EXPECT_TRUE(window.isBackgroundDimmed());

    // Shown again while shown: nothing changes; the close button hides it.
    editor->controllerEventTriggered(button, builtinevents::browsePresets);
    EXPECT_TRUE(window.isOpen());
    window.getCloseButton().triggerClick();
    testsupport::pumpMessages();
    EXPECT_FALSE(window.isOpen());

    // The other windows' events are the editor base's.
    editor->controllerEventTriggered(nullptr, builtinevents::options);
    EXPECT_TRUE(editor->getOptionsWindow().isOpen());
    EXPECT_FALSE(window.isOpen());
}

TEST_F(PresetBrowserInTheEditor, TheFrontPanelAndTheBrowserRenameTheCurrentPresetForEachOther)
{
    auto* display = editor->getPresetNameDisplay();
    ASSERT_NE(display, nullptr);
    auto& browser = editor->getPresetBrowserWindow().getBrowser();
    const int current = tv->getCurrentPresetIndex();
    const int row = current - tv->getGroupStart(tv->getGroupOfPreset(current));

    // In the browser: the front panel follows.
    browser.getPresetColumn()->itemRenamed(row, "From Browser");
    testsupport::pumpMessages();
    EXPECT_EQ(tv->getPresetName(current), "From Browser");
    EXPECT_EQ(display->getText(), "From Browser");

    // On the front panel: the browser follows.
    display->setText("From Panel");
    editor->displayTextChanged(display);
    testsupport::pumpMessages();
    auto* item = dynamic_cast<ColumnBrowser::ListColumn::ItemComponent*>(
        browser.getPresetColumn()->getList().getComponentForRowNumber(row));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getLabel().getText(), "From Panel");
}

TEST_F(PresetBrowserInTheEditor, AFailedSaveIsShownInTheStatusBarToo)
{
    testsupport::TempFolder folder;
    const auto locked = folder.file("locked.tvprsb");
    locked.replaceWithText("old");
    locked.setReadOnly(true);
    EditorFileChooser::setLauncher(
        [locked](const EditorFileChooser::Request&, std::function<void(const juce::File&)> answer) { answer(locked); });
    auto& window = editor->getPresetBrowserWindow();
    window.show();
    window.getSaveBankButton().triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(locked.loadFileAsString(), "old");
    EXPECT_EQ(editor->getStatusBar().getText(), "Could not save the preset bank locked.tvprsb");
    ASSERT_NE(window.getProblemWindow(), nullptr);
    EXPECT_TRUE(window.getProblemWindow()->isOpen());
    locked.setReadOnly(false);
}
