// The preset browser window: its frame, buttons and layout, the group
// buttons, copy and paste, stepping, and loading and saving presets and banks
// through the plug-in's document functions (the system's dialog answered by
// the test).
#include "gui/toolkit/ReplaceConfirmation.h"
#include "tests/gui/PresetBrowserTestSupport.h"

using namespace presetbrowsertest;

namespace
{
// Preset indexes run on through the groups in order: K holds 0 to 2, S 3 and 4, H 5, and the
// reader's "Not used" group the other 122, 6 to 127. The preset numbers and group rows in the
// tests below are worked out from this, so a change here shifts them all.
const std::vector<GroupSpec> bank = {
    { "K", { "k0", "k1", "k2" } },
    { "S", { "s0", "s1" } },
    { "H", { "h0" } },
};

// Answers every dialog with the next file of its list (a null File cancels)
// and notes what was asked.
struct Dialogs
{
    struct Request
    {
        // Held by value, so a test can still read them after the dialog call has returned.
        juce::String title, patterns;
        juce::File start;
        bool saving;
    };

    // The launcher is static and the lambda captures this, so the object must stay where it is
    // while installed, and a second one would take over the first one's requests.
    Dialogs()
    {
        EditorFileChooser::setLauncher(
            [this](const EditorFileChooser::Request& request, std::function<void(const juce::File&)> answer) {
                requests.push_back({ request.title, request.filePatterns, request.startFolder, request.saving });
                const auto file = answers.empty() ? juce::File() : answers.front();
                // Taken off the list before the answer is given, so a dialog opened from inside
                // the answer would get the next file and not the same one again.
                if (!answers.empty())
                    answers.erase(answers.begin());
                // Answered before the launcher returns: by the time a press has been pumped, the
                // load or save has run too.
                answer(file);
            });
    }
    // Without this the launcher would call into a destroyed object. The fixture's TearDown clears
    // it as well, but only after the test body's locals are gone.
    ~Dialogs() { EditorFileChooser::setLauncher(nullptr); }

    std::vector<Request> requests;
    std::vector<juce::File> answers;
};
} // namespace

class PresetBrowserWindow : public PresetBrowserFixture
{
protected:
    // A triggered click is posted as a message, so nothing has happened until the pump delivers
    // it. JUCE drops the click if the button is disabled at that time.
    void press(juce::Button& button)
    {
        button.triggerClick();
        testsupport::pumpMessages();
    }
};

TEST_F(PresetBrowserWindow, FrameButtonsAndLayout)
{
    start(bank, 0);
    EXPECT_EQ(window->getTitle(), "Preset Browser");
    EXPECT_TRUE(window->isTitleBarVisible());
    EXPECT_TRUE(window->isBackgroundDimmed());
    // The fixture adds the window with addChildComponent, which, unlike addAndMakeVisible, leaves
    // it hidden.
    EXPECT_FALSE(window->isVisible()) << "made hidden";

    const std::tuple<juce::ImageButton*, const char*, const char*> icons[] = {
        { &window->getAddGroupButton(), "Add Group", "Add group" },
        { &window->getRemoveGroupButton(), "Rem Group", "Remove empty group" },
        { &window->getCopyButton(), "Copy", "Copy current preset" },
        { &window->getPasteButton(), "Paste", "Paste copied preset" },
        { &window->getPreviousButton(), "Up", "Select previous preset" },
        { &window->getNextButton(), "Down", "Select next preset" },
    };
    // Grows by one button height per entry, so the six are expected at 0, 27, 54, 81, 108 and 135
    // with no gaps. The order of the array above is therefore part of the check.
    int y = 0;
    for (const auto& [button, name, tip] : icons)
    {
        EXPECT_EQ(button->getName(), name);
        EXPECT_EQ(button->getTooltip(), tip);
        EXPECT_EQ(button->getWidth(), 27) << name;
        EXPECT_EQ(button->getHeight(), 27) << name;
        EXPECT_EQ(button->getParentComponent(), &window->getIconColumn());
        EXPECT_EQ(button->getY(), y) << name << ": top to bottom in this order";
        y += 27;
    }
    const std::tuple<TextButtonEx*, const char*, const char*> texts[] = {
        { &window->getLoadPresetButton(), "Load", "Load preset" },
        { &window->getSavePresetButton(), "Save", "Save current preset" },
        { &window->getLoadBankButton(), "Load", "Load preset bank" },
        { &window->getSaveBankButton(), "Save", "Save current preset bank" },
    };
    for (const auto& [button, text, tip] : texts)
    {
        EXPECT_EQ(button->getButtonText(), text);
        EXPECT_EQ(button->getTooltip(), tip);
        EXPECT_EQ(button->getImageStyle(), 0);
        EXPECT_EQ(button->getHeight(), 28);
        EXPECT_EQ(button->getParentComponent(), &window->getFileRow());
    }
    // The tooltip stays when the mouse comes over the button.
    auto& load = window->getLoadPresetButton();
    load.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0, &load,
                                     &load, {}, {}, {}, 0, false));
    EXPECT_EQ(load.getTooltip(), "Load preset");

    EXPECT_EQ(window->getPresetLabel().getText(), "Preset");
    EXPECT_EQ(window->getBankLabel().getText(), "Bank");
    EXPECT_EQ(window->getPresetLabel().getHeight(), 20);
    EXPECT_EQ(window->getPresetLabel().getJustificationType(), juce::Justification::centredRight);
    // Children come in z-order, by default the order in which they were added. With six of them
    // and 0, 1, 3 and 5 named below, 2 and 4 are left to the preset's Save and the bank's Load
    // button.
    const auto order = window->getFileRow().getChildren();
    ASSERT_EQ(order.size(), 6);
    EXPECT_EQ(order[0], &window->getPresetLabel());
    EXPECT_EQ(order[1], &window->getLoadPresetButton());
    EXPECT_EQ(order[3], &window->getBankLabel());
    EXPECT_EQ(order[5], &window->getSaveBankButton());

    // 639 x 350 with the default frame: the browser is exactly the two columns.
    const auto content = window->getContentArea();
    EXPECT_EQ(window->getIconColumn().getPosition(), content.getTopLeft());
    EXPECT_EQ(window->getFileRow().getBounds().getBottomRight(), content.getBottomRight());
    // The 32 pixels on the left hold the 27-pixel icon buttons and 5 more. The browser then ends
    // at 32 + 591 = 623 from the content's left edge, 16 less than the window's width.
    EXPECT_EQ(window->getBrowser().getBounds(), juce::Rectangle<int>(content.getX() + 32, content.getY(), 591, 273));
}

TEST_F(PresetBrowserWindow, ShownFromTheEditorCentredAndDimmedAndHiddenByItsCloseButton)
{
    start(bank, 0);
    window->show();
    EXPECT_TRUE(window->isOpen());
    // Showing moves the window out of the host into the covering window. Its bounds are relative
    // to that parent from here on, so the centre can be compared with the host's as long as the
    // cover starts at the host's origin.
    EXPECT_EQ(window->getParentComponent(), &window->getCoveringWindow());
    EXPECT_EQ(window->getBounds().getCentre(), host.getLocalBounds().getCentre());
    press(window->getCloseButton());
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(window->getCoveringWindow().isVisible());
    // It keeps following the current preset while hidden.
    plugin->selectPreset(4);
    // The browser hears of the change by message, so the pump must come before the checks. Preset
    // 4 is in S, which starts at 3, hence group 1 and row 4 - 3 = 1.
    testsupport::pumpMessages();
    EXPECT_EQ(presets().getGroup(), 1);
    EXPECT_EQ(presets().getList().getSelectedRow(0), 1);
}

TEST_F(PresetBrowserWindow, TheGroupButtonsAddAndRemoveEmptyGroups)
{
    start(bank, 3); // s0
    ASSERT_EQ(browser().getSelectedGroup(), 1);
    EXPECT_TRUE(window->getAddGroupButton().isEnabled());
    EXPECT_FALSE(window->getRemoveGroupButton().isEnabled()) << "S holds presets";

    // The new group goes in at the selected row, 1, and pushes S down to 2. The selection keeps
    // its row number and so lands on the new group. An empty group takes up no preset index, which
    // is why preset 3 is still s0.
    press(window->getAddGroupButton());
    EXPECT_EQ(groupNames(), names({ "K", "New Group", "S", "H", "Not used" }));
    EXPECT_EQ(browser().getSelectedGroup(), 1);
    EXPECT_EQ(presets().getGroup(), 1);
    EXPECT_TRUE(shownPresets().empty()) << "the new, empty group";
    EXPECT_TRUE(window->getRemoveGroupButton().isEnabled());
    EXPECT_EQ(plugin->getPresetName(3), "s0") << "the bank itself is unchanged";
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 3);

    // Row 1 is removed and S moves back up into it, so the unchanged row number selects S again.
    press(window->getRemoveGroupButton());
    EXPECT_EQ(groupNames(), names({ "K", "S", "H", "Not used" }));
    EXPECT_EQ(browser().getSelectedGroup(), 1) << "the group that followed";
    EXPECT_EQ(shownPresets(), names({ "s0", "s1" }));
    EXPECT_FALSE(window->getRemoveGroupButton().isEnabled());

    // A group with presets is never removed, even if asked.
    window->getRemoveGroupButton().setEnabled(true);
    // The button was enabled by hand because a disabled one ignores the click. Now the press gets
    // through, and the removal itself has to refuse a group that holds presets.
    press(window->getRemoveGroupButton());
    EXPECT_EQ(plugin->getNumGroups(), 4);

    // The last group of the list: removed, the selection gone, both disabled.
    juce::SparseSet<int> all;
    // The range's end is exclusive: rows 0 to 121, all 122 presets of "Not used".
    all.addRange({ 0, 122 });
    // The target group comes first, then the source: from 3 into 2.
    plugin->movePresetsToGroup(2, 3, all); // "Not used" emptied into H
    ASSERT_EQ(plugin->getGroupSize(3), 0);
    // The move went straight to the plug-in, so the columns are brought up to date before a row is
    // clicked.
    browser().refreshColumns();
    click(groups(), 3);
    ASSERT_TRUE(window->getRemoveGroupButton().isEnabled());
    press(window->getRemoveGroupButton());
    EXPECT_EQ(groupNames(), names({ "K", "S", "H" }));
    // Row 3 was the last, and no group follows to take its place as S did above. With no group
    // selected there is nothing to list, to insert before or to remove.
    EXPECT_EQ(browser().getSelectedGroup(), -1);
    EXPECT_EQ(presets().getList().getNumRows(), 0);
    EXPECT_FALSE(window->getAddGroupButton().isEnabled());
    EXPECT_FALSE(window->getRemoveGroupButton().isEnabled());
    // Emptying and removing a group must not cost a preset: 3 in K, 2 in S and 1 + 122 in H make
    // 128.
    int total = 0;
    for (int g = 0; g < plugin->getNumGroups(); ++g)
        total += plugin->getGroupSize(g);
    EXPECT_EQ(total, 128);
}

TEST_F(PresetBrowserWindow, StepButtonsCrossGroupBordersAndStopAtTheEnds)
{
    start(bank, 2);
    // Preset 2 is the last of K, so one step on is s0, row 0 of S.
    press(window->getNextButton());
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 3);
    EXPECT_EQ(presets().getGroup(), 1) << "the browser follows into the next group";
    EXPECT_EQ(presets().getList().getSelectedRow(0), 0);
    press(window->getPreviousButton());
    // Two steps back from 3: the first returns over the border to 2, the second goes on to 1
    // within K.
    press(window->getPreviousButton());
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 1);
    EXPECT_EQ(presets().getGroup(), 0);
    EXPECT_EQ(presets().getList().getSelectedRow(0), 1);

    // At either end a step stays put and does not wrap round: back from 0 is 0, on from 127 is
    // 127.
    plugin->selectPreset(0);
    testsupport::pumpMessages();
    press(window->getPreviousButton());
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 0);
    plugin->selectPreset(127);
    testsupport::pumpMessages();
    press(window->getNextButton());
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 127);
    EXPECT_EQ(groups().getList().getSelectedRow(0), 3);
}

TEST_F(PresetBrowserWindow, CopyAndPasteGoThroughThePlugin)
{
    start(bank, 1);
    // Set on the live parameter and not in the preset's record, yet expected in the pasted record
    // below: a copy has to include what was just edited.
    plugin->parameterManager.setNormalisedValueOf(0, 0.3f);
    press(window->getCopyButton());
    EXPECT_TRUE(plugin->clipboardValid.load());
    EXPECT_EQ(plugin->clipboardPreset.getName(), "k1_copy");
    // Moves to preset 2 so that the paste has another target. Its own name, k2, must give way to
    // the clipboard's, which got its "_copy" when it was copied.
    press(window->getNextButton());
    press(window->getPasteButton());
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 2);
    EXPECT_EQ(plugin->getPresetName(2), "k1_copy");
    EXPECT_EQ(plugin->getPreset(2)->getValue(0), 0.3f);
    EXPECT_EQ(presets().getItemText(2), "k1_copy") << "the browser shows the pasted name";
}

TEST_F(PresetBrowserWindow, SavingAPresetGivesTheFileTheExtension)
{
    start(bank, 1);
    testsupport::TempFolder folder;
    // The dialog is expected to open in this folder.
    plugin->setRecentlyUsedDirectory(folder.folder);
    Dialogs dialogs;
    // One answer for each case: no extension gets one added, a foreign one is replaced, and the
    // right one in capitals is kept as typed.
    dialogs.answers = { folder.file("plain"), folder.file("other.txt"), folder.file("Upper.TVPRS") };
    for (int i = 0; i < 3; ++i)
        press(window->getSavePresetButton());
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[0].title, "Save current settings as preset");
    EXPECT_EQ(dialogs.requests[0].patterns, "*.tvprs");
    EXPECT_TRUE(dialogs.requests[0].saving);
    EXPECT_EQ(dialogs.requests[0].start, folder.folder);
    EXPECT_TRUE(folder.file("plain.tvprs").existsAsFile());
    EXPECT_TRUE(folder.file("other.tvprs").existsAsFile());
    EXPECT_FALSE(folder.file("other.txt").exists());
    EXPECT_TRUE(folder.file("Upper.TVPRS").existsAsFile());
    EXPECT_EQ(window->getProblemWindow(), nullptr);

    // The saved preset is the stored one, loaded back into another.
    plugin->getPreset(1)->setValue(0, 0.125f);
    // Given without an extension, so the file to load back is stored.tvprs.
    dialogs.answers = { folder.file("stored") };
    press(window->getSavePresetButton());
    // Loading goes into the current preset. Without this step it would overwrite preset 1 with
    // itself and prove nothing.
    press(window->getNextButton());
    dialogs.answers = { folder.file("stored.tvprs") };
    press(window->getLoadPresetButton());
    EXPECT_EQ(dialogs.requests.back().title, "Load single preset");
    EXPECT_EQ(dialogs.requests.back().patterns, "*.tvprs");
    EXPECT_FALSE(dialogs.requests.back().saving);
    EXPECT_EQ(plugin->getPresetName(2), "k1");
    EXPECT_EQ(plugin->getPreset(2)->getValue(0), 0.125f);
    EXPECT_EQ(plugin->value(0), 0.125f) << "applied";
    EXPECT_EQ(presets().getItemText(2), "k1");

    // A cancelled dialog does nothing.
    const int before = (int) dialogs.requests.size();
    // The answers are used up, so the dialog returns a null File, which counts as a cancel. The
    // request count shows that the dialog did open and the click was not simply lost.
    press(window->getLoadPresetButton());
    EXPECT_EQ((int) dialogs.requests.size(), before + 1);
    EXPECT_EQ(plugin->getPresetName(2), "k1");
}

TEST_F(PresetBrowserWindow, ABankSavedAndLoadedBack)
{
    start(bank, 4);
    testsupport::TempFolder folder;
    Dialogs dialogs;
    // Written to the record of s1. Finding it again after the load shows that a bank file carries
    // values as well as names and groups.
    plugin->getPreset(4)->setValue(3, 0.75f);
    dialogs.answers = { folder.file("kit") };
    press(window->getSaveBankButton());
    EXPECT_EQ(dialogs.requests.back().title, "Save preset bank");
    EXPECT_EQ(dialogs.requests.back().patterns, "*.tvprsb");
    const auto file = folder.file("kit.tvprsb");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(plugin->recentlyUsedDirectory, folder.folder);

    // Everything changed, then the file loaded back.
    plugin->readPresetBank(*bankXml({ { "Other", { "x" } } }));
    // Preset 0 is now x, so names, groups and the current preset all differ from the saved bank
    // and only the load can bring them back.
    plugin->selectPreset(0);
    testsupport::pumpMessages();
    ASSERT_EQ(groupNames(), names({ "Other", "Not used" }));
    dialogs.answers = { file };
    press(window->getLoadBankButton());
    EXPECT_EQ(dialogs.requests.back().title, "Load preset bank");
    EXPECT_EQ(dialogs.requests.back().patterns, "*.tvprsb");
    EXPECT_EQ(groupNames(), names({ "K", "S", "H", "Not used" }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plugin->getPresetName(i), names({ "k0", "k1", "k2", "s0", "s1", "h0" })[(size_t) i]);
    EXPECT_EQ(plugin->getGroupSize(3), 122);
    EXPECT_EQ(plugin->getPreset(4)->getValue(3), 0.75f);
    // Makes s1 current so that the browser opens S and its preset column can be compared.
    plugin->selectPreset(4);
    testsupport::pumpMessages();
    EXPECT_EQ(shownPresets(), names({ "s0", "s1" }));
    EXPECT_EQ(groupNames().size(), (size_t) groups().getList().getNumRows());

    // A bank file name with another extension gets ours in its place; that
    // file exists, which the dialog (seeing "kit.xml") did not ask about: it
    // is replaced only after the user agreed.
    std::vector<juce::File> asked;
    bool agree = false;
    // Captures agree by reference and answers at once, so each pass of the loop sets the reply
    // before it presses the button.
    replaceconfirmation::setAsker([&](const juce::File& existing, std::function<void(bool)> answer) {
        asked.push_back(existing);
        answer(agree);
    });
    const auto before = file.loadFileAsString();
    // Changes the bank so that a save which goes through gives a different file text. Otherwise a
    // refused and an accepted save would look the same.
    plugin->getPreset(4)->setValue(3, 0.25f);
    // The refusal has to come first: once the accepted save has replaced the file, its text
    // differs from the earlier one for good.
    for (bool yes : { false, true })
    {
        agree = yes;
        dialogs.answers = { folder.file("kit.xml") };
        press(window->getSaveBankButton());
        EXPECT_EQ(file.loadFileAsString() != before, yes);
    }
    // The asker is static and refers to this test's locals, so it is cleared before they go.
    replaceconfirmation::setAsker(nullptr);
    // Asked once in each pass, and about kit.tvprsb, the file that would be replaced, not the
    // kit.xml that was chosen.
    EXPECT_EQ(asked, (std::vector<juce::File> { file, file }));
    EXPECT_FALSE(folder.file("kit.xml").exists());
}

TEST_F(PresetBrowserWindow, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    start(bank, 0);
    testsupport::TempFolder folder;
    Dialogs dialogs;
    std::vector<juce::String> problems;
    window->onFileProblem = [&problems](const juce::String& text) { problems.push_back(text); };
    const auto old = folder.file("locked.tvprsb");
    old.replaceWithText("old bank");
    // Has to follow the writing of the old text. From here on a save to this file fails.
    old.setReadOnly(true);
    window->show();
    // The name already has the bank extension and is used as it stands, so the message below names
    // this very file.
    dialogs.answers = { old };
    press(window->getSaveBankButton());
    EXPECT_EQ(old.loadFileAsString(), "old bank");
    ASSERT_NE(window->getProblemWindow(), nullptr);
    EXPECT_TRUE(window->getProblemWindow()->isOpen());
    EXPECT_EQ(window->getProblemWindow()->getMessageLabel().getText(), "Could not save the preset bank locked.tvprsb");
    EXPECT_EQ(problems, std::vector<juce::String> { "Could not save the preset bank locked.tvprsb" });
    press(window->getProblemWindow()->getButton(0));
    EXPECT_FALSE(window->getProblemWindow()->isOpen());
    EXPECT_TRUE(window->isOpen()) << "the browser stays open";

    const auto lockedPreset = folder.file("locked.tvprs");
    lockedPreset.replaceWithText("old preset");
    lockedPreset.setReadOnly(true);
    dialogs.answers = { lockedPreset };
    // The preset path is tested apart from the bank path, with its own file, extension and
    // message.
    press(window->getSavePresetButton());
    EXPECT_EQ(lockedPreset.loadFileAsString(), "old preset");
    EXPECT_EQ(problems.back(), "Could not save the preset locked.tvprs");

    // Into a folder that does not exist.
    dialogs.answers = { folder.file("missing").getChildFile("x.tvprsb") };
    // The third failure after the locked bank and the locked preset, hence three messages.
    press(window->getSaveBankButton());
    EXPECT_EQ(problems.size(), 3u);
    // Made writable again before the temporary folder goes, as Windows does not delete read-only
    // files.
    old.setReadOnly(false);
    lockedPreset.setReadOnly(false);
}

TEST_F(PresetBrowserWindow, LoadingSomethingElseChangesNothing)
{
    start(bank, 0);
    testsupport::TempFolder folder;
    Dialogs dialogs;
    const auto junk = folder.file("junk.tvprsb");
    junk.replaceWithText("<NotABank/>");
    // Listed twice because each press takes one answer: the bank reader and the preset reader both
    // get the same foreign document.
    dialogs.answers = { junk, junk };
    press(window->getLoadBankButton());
    press(window->getLoadPresetButton());
    EXPECT_EQ(groupNames(), names({ "K", "S", "H", "Not used" }));
    EXPECT_EQ(plugin->getPresetName(0), "k0");
    // Unlike a failed save, a file of another kind is passed over without a message.
    EXPECT_EQ(window->getProblemWindow(), nullptr);
}

TEST_F(PresetBrowserWindow, TheWindowLeavesTheParameterListsWhenItGoes)
{
    start(bank, 0);
    // Destroyed while the plug-in lives on. The selection and the rename that follow would reach
    // the window if it were still registered. TearDown's own reset then finds it empty, which does
    // no harm.
    window.reset();
    plugin->selectPreset(3);
    plugin->setPresetName(3, "after");
    testsupport::pumpMessages(); // nobody left to tell: no crash
    SUCCEED();
}

// A bank load or a host's restore that keeps the current preset's index and
// name changes neither parameter, yet its group may be another: the browser
// shows the new groups, the current preset's group and its row.
TEST_F(PresetBrowserWindow, ABankChangeKeepingTheCurrentPresetIsShown)
{
    testsupport::TempFolder folder;
    const auto other = folder.file("other.tvprsb");
    // In this bank preset 1 is k1 in group 0. In the bank each pass starts from it is also k1, but
    // in group 1, so only the grouping differs for the current preset.
    start({ { "Kit", { "x0", "k1" } }, { "Loops", { "l0" } } }, 1);
    ASSERT_TRUE(plugin->savePresetBankFile(other));
    juce::MemoryBlock state;
    // Taken from the same bank as the file, so both changes must lead to the same result.
    plugin->getStateInformation(state);

    // Reads the rows the column shows and not the plug-in's groups, so a column left out of date
    // is noticed.
    auto shownGroups = [this] {
        std::vector<juce::String> shown;
        for (int i = 0; i < groups().getList().getNumRows(); ++i)
            shown.push_back(groups().getItemText(i));
        return shown;
    };
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        { "Bank Load",
          [&] {
              // Lives only for this call, so the launcher is set and cleared again within the one
              // change.
              Dialogs dialogs;
              dialogs.answers = { other };
              press(window->getLoadBankButton());
          } },
        { "a host's restore",
          [&] {
              plugin->setStateInformation(state.getData(), (int) state.getSize());
              testsupport::pumpMessagesFor(100);
          } },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.what);
        // Run again for each change. After the first pass the Kit bank is loaded, and the second
        // change would otherwise have nothing to do.
        start({ { "X", { "x0" } }, { "K", { "k1" } }, { "S", { "s0" } } }, 1);
        ASSERT_EQ(presets().getGroup(), 1);
        c.apply();
        testsupport::pumpMessages();
        // Confirms that index and name did stay the same, so the new groups on show cannot come
        // from a change of either.
        ASSERT_EQ(plugin->getCurrentPresetIndex(), 1);
        ASSERT_EQ(currentName(), "k1");
        EXPECT_EQ(shownGroups(), names({ "Kit", "Loops", "Not used" }));
        EXPECT_EQ(groups().getList().getSelectedRow(0), 0);
        EXPECT_EQ(presets().getGroup(), 0);
        EXPECT_EQ(shownPresets(), names({ "x0", "k1" }));
        // Kit starts at 0, so preset 1 is row 1; before the change it was row 0 of K.
        EXPECT_EQ(presets().getList().getSelectedRow(0), 1);
        // Opens another group by hand to show that the column works on the new bank: Loops holds
        // only l0, while the old group 1 held k1.
        click(groups(), 1);
        EXPECT_EQ(presets().getGroup(), 1);
        EXPECT_EQ(shownPresets(), names({ "l0" }));
    }
}
