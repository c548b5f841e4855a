// The pattern file menus: they open beside the previous and next pattern
// buttons only with the internal sequencer on, fit inside the editor, and
// load and save patterns and banks with the extensions of the current type.
#include "gui/skin/GFXButton.h"
#include "sequencer/TalvorenSeq.h"
#include "tests/gui/ProductEditorFixture.h"

namespace
{
// Starts each test with the internal sequencer on, since the menus stay shut without it.
class PatternMenusTest : public guitest::ProductEditorTest
{
protected:
    void SetUp() override
    {
        ProductEditorTest::SetUp();
        editor->setVisible(true);
        tv->setInternalSequencerOn(true);
        testsupport::pumpMessages();
    }

    // Chooses an item of a menu as its window would.
    void choose(PopupMenuEx& menu, int itemId) { menu.itemChosen(itemId, false); }

    // Asked anew on each call rather than kept, because the current pattern type changes with host
    // mode and names are stored per type.
    DrumMachineSeq& seq() { return *tv->getSequencer(); }
    PatternType type() { return seq().getCurrentPatternType(); }
    juce::String editedName() { return seq().getPatternName(seq().getEditedPatternIndex(), type()); }
};
} // namespace

// The events are handed straight to the editor with no controller behind them, so this checks what
// the editor does with an event, not how a click becomes one.
TEST_F(PatternMenusTest, CtrlClicksOpenTheMenusBesideTheirButtonsOnlyWithTheInternalSequencer)
{
    struct Case
    {
        int eventId;
        PopupMenuEx* menu;
        juce::Component* anchor;
        const char* items[2];
    };
    const Case cases[] = {
        { drumids::evLoadPatterns,
          &editor->loadPatternMenu,
          editor->previousPatternButton,
          { "Load pattern", "Load pattern bank" } },
        { drumids::evSavePatterns,
          &editor->savePatternMenu,
          editor->nextPatternButton,
          { "Save pattern", "Save pattern bank" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.eventId);
        ASSERT_NE(c.anchor, nullptr);
        auto* component = c.menu->getComponent();
        EXPECT_EQ(c.menu->getItemText(DrumMachineEditor::patternItem), c.items[0]);
        EXPECT_EQ(c.menu->getItemText(DrumMachineEditor::patternBankItem), c.items[1]);

        // Tried with the sequencer off first, while the menu is still closed, so that a menu left
        // open cannot be mistaken for a new one.
        tv->setInternalSequencerOn(false);
        editor->controllerEventTriggered(nullptr, c.eventId);
        EXPECT_FALSE(component->isOpen());

        tv->setInternalSequencerOn(true);
        editor->controllerEventTriggered(nullptr, c.eventId);
        ASSERT_TRUE(component->isOpen());
        // Checked as a hard condition, because the window at index 0 is used right after.
        ASSERT_EQ(component->getNumWindows(), 1);
        // The window and the button have different parents, so both areas are converted to the
        // editor's coordinates before they are compared.
        const auto window = editor->getLocalArea(component->getWindow(0), component->getWindow(0)->getLocalBounds());
        const auto button = editor->getLocalArea(c.anchor, c.anchor->getLocalBounds());
        EXPECT_TRUE(editor->getLocalBounds().contains(window)) << window.toString();
        EXPECT_EQ(window.getTopLeft(), button.getTopLeft().translated(DrumMachineEditor::patternMenuOffsetX, 0));
        guitest::writeSnapshot(*editor,
                               c.eventId == drumids::evLoadPatterns ? "pattern-load-menu" : "pattern-save-menu");
        // Closed before the button moves, so that the next event has to open and place the menu
        // afresh.
        component->hide();

        // A button at the editor's corner: the menu is moved in to fit.
        const auto home = c.anchor->getPosition();
        // In the bottom left corner a menu that is taller than the button and starts at the
        // button's top would run out below the editor.
        c.anchor->setTopLeftPosition(0, editor->getHeight() - c.anchor->getHeight());
        editor->controllerEventTriggered(nullptr, c.eventId);
        ASSERT_TRUE(component->isOpen());
        const auto moved = editor->getLocalArea(component->getWindow(0), component->getWindow(0)->getLocalBounds());
        EXPECT_TRUE(editor->getLocalBounds().contains(moved)) << moved.toString();
        component->hide();
        // Put back so that the editor's layout is as before for the next case.
        c.anchor->setTopLeftPosition(home);
    }
}

// Runs the same round trip in host and native mode: save bank and pattern, change the names, load
// both back. The request indices follow that order of dialogs: 0 bank save, 1 pattern save, 2
// pattern load, 3 bank load.
TEST_F(PatternMenusTest, APatternBankSavedThroughTheMenuLoadsBackWithTheExtensionOfItsType)
{
    // The two file names carry the extension expected after saving; the two pattern lists are the
    // filters expected when loading, which accept a second extension besides the type's own.
    struct Case
    {
        bool hostMode;
        const char* bankFile;
        const char* patternFile;
        const char* bankPatterns;
        const char* patternPatterns;
    };
    const Case cases[] = {
        { true, "bank.tvptrbH", "one.tvptrH", "*.tvptrbH; *.tsb", "*.tvptrH; *.tsp" },
        { false, "bank.tvptrbN", "one.tvptrN", "*.tvptrbN; *.teb", "*.tvptrN; *.tep" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hostMode ? "host" : "native");
        // Switching the mode changes what type() returns, so it comes before the names are set and
        // read.
        tv->setHostMode(c.hostMode);
        testsupport::pumpMessages();
        const int edited = seq().getEditedPatternIndex();
        seq().setPatternName(edited, "Kept", type());

        // Saved under a name ending in .xml: written with the type's own extension.
        requests.clear();
        // The answer has to be in place before the menu item is chosen, since the choice is what
        // brings up the dialog.
        answerDialogs(files.file("bank.xml"));
        choose(editor->savePatternMenu, DrumMachineEditor::patternBankItem);
        answerDialogs(files.file("one.xml"));
        choose(editor->savePatternMenu, DrumMachineEditor::patternItem);
        // Stops the test here if a dialog is missing, before the list is indexed.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].title, "Save pattern bank");
        // The dot is kept when the name is cut, so bank.tvptrbH gives *.tvptrbH, a single filter,
        // unlike the two offered for loading.
        EXPECT_EQ(requests[0].filePatterns,
                  juce::String("*") + juce::String(c.bankFile).fromFirstOccurrenceOf(".", true, false));
        EXPECT_EQ(requests[1].title, "Save current pattern");
        EXPECT_TRUE(requests[0].saving && requests[1].saving);
        EXPECT_TRUE(files.file(c.bankFile).existsAsFile());
        EXPECT_TRUE(files.file(c.patternFile).existsAsFile());
        // The extension given by the user is replaced, not added to, so no file of the given name
        // appears.
        EXPECT_FALSE(files.file("bank.xml").exists());
        EXPECT_EQ(tv->recentlyUsedDirectory, files.folder);

        // Changed, then loaded back.
        seq().setPatternName(edited, "Changed", type());
        // The neighbour is renamed too, to tell the two loads apart: loading one pattern must
        // leave it alone, and loading the bank must overwrite it.
        seq().setPatternName(edited + 1, "Changed too", type());
        answerDialogs(files.file(c.patternFile));
        choose(editor->loadPatternMenu, DrumMachineEditor::patternItem);
        EXPECT_EQ(editedName(), "Kept");
        EXPECT_EQ(seq().getPatternName(edited + 1, type()), "Changed too");
        answerDialogs(files.file(c.bankFile));
        choose(editor->loadPatternMenu, DrumMachineEditor::patternBankItem);
        // Compared as different from the changed name, because the neighbour's name before the
        // save was not set by this test.
        EXPECT_NE(seq().getPatternName(edited + 1, type()), "Changed too");
        ASSERT_EQ(requests.size(), 4u);
        EXPECT_EQ(requests[2].title, "Load single pattern");
        EXPECT_EQ(requests[2].filePatterns, c.patternPatterns);
        EXPECT_EQ(requests[3].title, "Load pattern bank");
        EXPECT_EQ(requests[3].filePatterns, c.bankPatterns);
        // The folder remembered from the saves is where the next dialog opens.
        EXPECT_EQ(requests[3].startFolder, files.folder);
        EXPECT_FALSE(requests[2].saving || requests[3].saving);
        // The front panel shows the loaded pattern's name.
        EXPECT_EQ(tv->parameterManager.getParameterById(drumids::patternNameId)->getText(), "Kept");
        // A successful load or save leaves the status text empty; text there would mean a reported
        // failure.
        EXPECT_EQ(statusText(), juce::String());
    }
}

// Takes the whole bank as text beforehand and compares it after three failed loads, so that a
// change to any pattern written there would show, not just one to the edited pattern.
TEST_F(PatternMenusTest, CancelledOrFailedFileOperationsLoseNothingAndFailuresAreShown)
{
    const int edited = seq().getEditedPatternIndex();
    seq().setPatternName(edited, "Mine", type());
    const auto before = tv->getSequencer()->createPatternBankXml(type())->toString();
    const auto remembered = tv->recentlyUsedDirectory;

    // Cancelled: no file, no folder remembered.
    answerDialogs(juce::File());
    // An empty File stands for a cancelled dialog.
    choose(editor->savePatternMenu, DrumMachineEditor::patternBankItem);
    EXPECT_EQ(tv->recentlyUsedDirectory, remembered);
    EXPECT_EQ(files.folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);

    // Files of another kind or type change nothing and are reported.
    const auto drumMap = files.file("map.tvptrbN");
    // A drum map under a pattern bank's extension: the name passes, so the content has to be what
    // gets it refused.
    ASSERT_TRUE(tv->saveDrumMapFile(drumMap));
    answerDialogs(drumMap);
    choose(editor->loadPatternMenu, DrumMachineEditor::patternBankItem);
    EXPECT_EQ(statusText(), "Could not load the pattern bank map.tvptrbN");
    const auto junk = files.file("junk.tvptrN");
    // This one is not XML at all, so it fails at parsing, before any question of its kind.
    ASSERT_TRUE(junk.replaceWithText("not a document"));
    answerDialogs(junk);
    choose(editor->loadPatternMenu, DrumMachineEditor::patternItem);
    EXPECT_EQ(statusText(), "Could not load the pattern junk.tvptrN");
    // a pattern of the other kind, host or native
    const auto otherKind = files.file("other.tvptrN");
    // Picks whichever type is not current. The file is then a well-formed pattern that has to be
    // refused for its type alone.
    const PatternType other = type() == patterntype::host ? patterntype::native : patterntype::host;
    ASSERT_TRUE(seq().createPatternXml(0, other)->writeTo(otherKind));
    answerDialogs(otherKind);
    choose(editor->loadPatternMenu, DrumMachineEditor::patternItem);
    EXPECT_EQ(statusText(), "Could not load the pattern other.tvptrN");
    EXPECT_EQ(tv->getSequencer()->createPatternBankXml(type())->toString(), before);
    EXPECT_EQ(tv->recentlyUsedDirectory, remembered) << "a folder that gave nothing is not remembered";

    // A target that may not be written keeps its old content.
    const auto old = files.file("old.tvptrbN");
    ASSERT_TRUE(old.replaceWithText("old"));
    // The file exists and can be read but not written, so the save has to fail without emptying it
    // first.
    ASSERT_TRUE(old.setReadOnly(true));
    answerDialogs(old);
    choose(editor->savePatternMenu, DrumMachineEditor::patternBankItem);
    // Made writable again before the checks, so the file can be cleaned up even when one of them
    // fails.
    old.setReadOnly(false);
    EXPECT_EQ(old.loadFileAsString(), "old");
    EXPECT_EQ(statusText(), "Could not save the pattern bank old.tvptrbN");

    // A new file in a folder that may not be written is not made.
    const auto locked = files.file("locked");
    ASSERT_TRUE(locked.createDirectory());
    // Here the folder is read-only instead of the file, so creating the new file is what fails.
    ASSERT_TRUE(locked.setReadOnly(true));
    answerDialogs(locked.getChildFile("new.tvptrN"));
    choose(editor->savePatternMenu, DrumMachineEditor::patternItem);
    locked.setReadOnly(false);
    EXPECT_EQ(locked.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ(statusText(), "Could not save the pattern new.tvptrN");
}
