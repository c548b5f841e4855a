// The drum machine's options pages against a product instance: each control
// writes the processor's field or the default that the next instance starts
// with, the enabling by mode, drum map files, and snapshots of every page.
#include "engine/ParameterIds.h"
#include "framework/DocumentFiles.h"
#include "framework/XmlHelpers.h"
#include "gui/editor/OutputsPage.h"
#include "gui/editor/PatternsPages.h"
#include "gui/editor/SequencerPage.h"
#include "tests/gui/ProductEditorFixture.h"

namespace
{
using Mode = DrumMachineEditor::SequencerSettingsComponent::Mode;

// This fixture adds shortcuts to the four pages tested here and a way to read a whole drum map.
// The page accessors look the page up in the current editor at each call, so after restart() the
// tests call them again instead of using a reference taken before it.
class OptionsPagesTest : public guitest::ProductEditorTest
{
protected:
    DrumMachineEditor::OutputsSettingsComponent& outputs() { return *editor->outputsPage; }
    DrumMachineEditor::SequencerSettingsComponent& sequencer() { return *editor->sequencerPage; }
    DrumMachineEditor::PatternsSettingsComponent& patterns() { return *editor->patternsPage; }
    DrumMachineEditor::DrumMapSettingsComponent& drumMap() { return *editor->drumMapPage; }

    // A choice in a combo box's menu, as the menu reports it.
    static void choose(ComboBoxEx& box, int id) { box.menuItemSelected(&box.menu, id, false); }
    // Clicks the button itself, so the page reacts as it does to a user. The index counts from 0.
    void chooseOption(RadioButtons& group, int index) { click(*group.getButton(index)); }

    // Collects the instrument of each of the 128 MIDI keys, so that two maps can be compared with
    // one ==. The position in the vector is the key: entry 36 belongs to key 36.
    std::vector<int> drumMapEntries() const
    {
        std::vector<int> entries;
        for (int key = 0; key < 128; ++key)
            entries.push_back(tv->getDrumMapEntry(key));
        return entries;
    }
};
} // namespace

TEST_F(OptionsPagesTest, TheTabsReadInTheProductsOrderAndTheWindowOpensOnOutputs)
{
    auto& tabs = editor->getOptionsWindow().getTabs();
    EXPECT_EQ(tabs.getTabNames().joinIntoString(","), "Outputs,Sequencer,Presets,Patterns,Drum map,Midi Control");
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
    // The pages are compared by pointer, so a tab with the right name but the wrong content fails
    // too. Indices follow the name list above, which makes Patterns 3 and Drum map 4.
    EXPECT_EQ(tabs.getTabContentComponent(0), editor->outputsPage.get());
    EXPECT_EQ(tabs.getTabContentComponent(1), editor->sequencerPage.get());
    EXPECT_EQ(tabs.getTabContentComponent(3), editor->patternsPage.get());
    EXPECT_EQ(tabs.getTabContentComponent(4), editor->drumMapPage.get());
}

TEST_F(OptionsPagesTest, OutputDefaultsChosenOnThePageAreWhatTheNextInstanceStartsWith)
{
    auto& page = outputs();
    EXPECT_EQ(page.getOutputCombo(0).getText(), "1");
    // Read before the mono default changes, so that the later comparison shows the running
    // instance did not change its channel count.
    const int channels = tv->getMaxNumOutputChannels();

    // Menu ids are the output numbers themselves: id 5 is stored as output 5, with no offset.
    choose(page.getOutputCombo(0), 5);
    choose(page.getOutputCombo(16), 12);
    choose(page.getOutputCombo(3), 13); // not an output of the product
    chooseOption(page.getOutputsTypeButtons(), 1);
    EXPECT_EQ(tv->getDefaultOutputNumber(0), 5);
    EXPECT_EQ(tv->getDefaultOutputNumber(16), 12);
    // The refused id 13 leaves the stored default at 1; it is not cut down to 12, the highest
    // output chosen here.
    EXPECT_EQ(tv->getDefaultOutputNumber(3), 1);
    EXPECT_EQ(tv->getDefaultOutputsMono(), 1);
    // The running instance keeps its routing and its channels.
    EXPECT_EQ(tv->getOutputNumber(0), 1);
    EXPECT_EQ(tv->getMaxNumOutputChannels(), channels);

    // Up to here only the defaults differ from the running values. The restart turns them into the
    // running values of the new instance, and its page shows them.
    restart();
    EXPECT_EQ(tv->getOutputNumber(0), 5);
    EXPECT_EQ(tv->getOutputNumber(16), 12);
    EXPECT_EQ(tv->getOutputsMono(), 1);
    EXPECT_EQ(outputs().getOutputCombo(0).getText(), "5");
    EXPECT_EQ(outputs().getOutputsTypeButtons().getSelectedIndex(), 1);
}

TEST_F(OptionsPagesTest, SetFromCurrentAssignationsTakesTheHostsRouting)
{
    // The host moves "Bass Drum Output Number".
    tv->parameterManager.getParameterById(paramids::bassDrumOutputNumber)->setIntValue(5, true);
    // The rest means something only if the parameter has reached the running routing, so the test
    // stops here otherwise.
    ASSERT_EQ(tv->getOutputNumber(0), 5);
    click(outputs().getSetFromCurrentButton());
    // The button copies the running routing into the defaults, the opposite direction to a
    // restart.
    EXPECT_EQ(tv->getDefaultOutputNumber(0), 5);
    EXPECT_EQ(outputs().getOutputCombo(0).getText(), "5");
    // Each instrument takes its own output: the one the host did not move stays at 1.
    EXPECT_EQ(outputs().getOutputCombo(1).getText(), "1");
}

TEST_F(OptionsPagesTest, TheTriggerOutputFollowsItsCombosAndRestoredStates)
{
    auto& page = outputs();
    auto& core = *tv->getCore();
    // One choice writes two fields: the source track, and the flag that switches the trigger
    // output on.
    choose(page.getSourceCombo(), SnareDrum);
    EXPECT_TRUE(core.triggerOutputEnabled.load());
    EXPECT_EQ(core.triggerOutputSource.load(), SnareDrum);
    choose(page.getTriggerOutputCombo(), 7);
    EXPECT_EQ(tv->getTriggerOutputNumber(), 7);

    // A state saved with the trigger output on.
    juce::MemoryBlock withTrigger;
    // This state holds the flag on, the source Snare Drum and output 7. The second state below
    // differs from it only in the flag, so the two restores isolate what the source combo shows.
    tv->getStateInformation(withTrigger);

    // None switches it off and keeps the source track.
    choose(page.getSourceCombo(), DrumMachineEditor::OutputsSettingsComponent::noSourceId);
    // The flag and the source are separate fields. Choosing None clears the flag alone, so the
    // source still reads Snare Drum.
    EXPECT_FALSE(core.triggerOutputEnabled.load());
    EXPECT_EQ(core.triggerOutputSource.load(), SnareDrum);
    juce::MemoryBlock withoutTrigger;
    tv->getStateInformation(withoutTrigger);

    tv->setStateInformation(withTrigger.getData(), (int) withTrigger.getSize());
    // The page learns of a restored state through the message loop, so the messages must run
    // before its combos are read.
    testsupport::pumpMessages();
    EXPECT_EQ(page.getSourceCombo().getText(), "Snare Drum");
    tv->setStateInformation(withoutTrigger.getData(), (int) withoutTrigger.getSize());
    testsupport::pumpMessages();
    // The restored source is still Snare Drum, but the combo shows None because the flag decides.
    // The output number does not depend on the flag and stays at 7.
    EXPECT_EQ(page.getSourceCombo().getText(), " - None - ");
    EXPECT_EQ(page.getTriggerOutputCombo().getText(), "7");
}

// The page has two columns of mode boxes, one for the running instance and one for the defaults.
// Each column is enabled by its own sequencer box, so the four cases also show that neither column
// affects the other.
TEST_F(OptionsPagesTest, TheSequencerPageEnablesItsBoxesByTheInternalSequencer)
{
    auto& page = sequencer();
    struct Case
    {
        bool sequencerOn;
        bool defaultSequencerOn;
    };
    for (const auto c : { Case { true, true }, Case { false, true }, Case { true, false }, Case { false, false } })
    {
        SCOPED_TRACE(testing::Message() << "sequencer " << c.sequencerOn << ", default " << c.defaultSequencerOn);
        // Set on the processor, not through the page, so the page needs the refresh. The flag must
        // be on in each case, because the last two checks of the loop compare a ticked or cleared
        // box with a stored flag that is true.
        tv->setDefaultHostModeOn(true);
        page.refresh();
        // A click toggles, and the boxes still stand as the previous case left them, so only a box
        // that differs from the wanted state is clicked.
        if (page.getCurrentBox(Mode::internalSequencerMode).getToggleState() != c.sequencerOn)
            click(page.getCurrentBox(Mode::internalSequencerMode).button);
        if (page.getDefaultBox(Mode::internalSequencerMode).getToggleState() != c.defaultSequencerOn)
            click(page.getDefaultBox(Mode::internalSequencerMode).button);
        EXPECT_EQ(tv->isInternalSequencerOn(), c.sequencerOn);
        EXPECT_EQ(tv->isDefaultInternalSequencerOn(), c.defaultSequencerOn);
        for (int mode = 0; mode < Mode::numModes; ++mode)
        {
            // The sequencer's own box is exempt from the rule, as it could otherwise not be
            // switched on again. With the case { false, true } the current column has just this
            // box enabled, while the default column is enabled throughout.
            const bool always = mode == Mode::internalSequencerMode;
            EXPECT_EQ(page.getCurrentBox(mode).isEnabled(), always || c.sequencerOn) << mode;
            EXPECT_EQ(page.getDefaultBox(mode).isEnabled(), always || c.defaultSequencerOn) << mode;
        }
        // A default that cannot apply shows off and keeps its flag.
        EXPECT_EQ(page.getDefaultBox(Mode::hostMode).getToggleState(), c.defaultSequencerOn);
        // In the last two cases the box is off while this flag is still true: what the box shows
        // is worked out from both flags and is not written back.
        EXPECT_TRUE(tv->isDefaultHostModeOn());
    }
}

// The sequencer switched off, by the page or by the front panel, keeps the
// flags of the three other modes: the page shows them ticked as stored,
// disabled while they cannot apply, and still so once it is on again.
TEST_F(OptionsPagesTest, TheSequencerPageShowsTheStoredModesWhileTheSequencerIsOff)
{
    auto& page = sequencer();
    showTab("Sequencer");
    tv->setInternalSequencerOn(true);
    // The boxes of the other modes are enabled only while the sequencer is on, so the page has to
    // catch up before they can be clicked.
    testsupport::pumpMessages();
    // All three modes start ticked. A flag that was off from the start could not show whether
    // switching the sequencer off had cleared it.
    for (int mode : { Mode::internalSyncMode, Mode::hostMode, Mode::noteOffMode })
        if (!page.getCurrentBox(mode).getToggleState())
            click(page.getCurrentBox(mode).button);
    // Both ways of switching off must end in the same state. Each pass switches the sequencer on
    // again at its end, which is where the next one starts.
    for (const bool byPage : { true, false })
    {
        SCOPED_TRACE(byPage ? "by the page" : "by the front panel");
        if (byPage)
            click(page.getCurrentBox(Mode::internalSequencerMode).button);
        else
            tv->setInternalSequencerOn(false);
        // Needed above all for the second pass, where the change starts at the processor and
        // reaches the page through messages.
        testsupport::pumpMessages();
        ASSERT_FALSE(tv->isInternalSequencerOn());
        EXPECT_FALSE(page.getCurrentBox(Mode::internalSequencerMode).getToggleState());
        for (int mode : { Mode::internalSyncMode, Mode::hostMode, Mode::noteOffMode })
        {
            // A current box stays ticked while disabled, unlike a default box, which shows off
            // when it cannot apply.
            EXPECT_TRUE(page.getCurrentBox(mode).getToggleState()) << mode;
            EXPECT_FALSE(page.getCurrentBox(mode).isEnabled()) << mode;
        }
        // The page could show ticks of its own, so the flags are also read from the processor.
        EXPECT_TRUE(tv->isInternalSyncOn() && tv->isHostModeOn() && tv->isNoteOffModeOn());
        if (!byPage)
        {
            // Headless, a clicked button keeps its pressed look until the mouse moves.
            page.getCurrentBox(Mode::internalSequencerMode).button.setState(juce::Button::buttonNormal);
            guitest::writeSnapshot(*editor, "options-sequencer-off");
        }
        tv->setInternalSequencerOn(true);
        testsupport::pumpMessages();
        for (int mode : { Mode::internalSyncMode, Mode::hostMode, Mode::noteOffMode })
            EXPECT_TRUE(page.getCurrentBox(mode).getToggleState() && page.getCurrentBox(mode).isEnabled()) << mode;
    }
    guitest::writeSnapshot(*editor, "options-sequencer-on");
}

TEST_F(OptionsPagesTest, TheSequencerPageSwitchesTheModesAndFollowsTheFrontPanel)
{
    auto& page = sequencer();
    // The front panel switches the sequencer: the page follows through the state parameter.
    tv->setInternalSequencerOn(false);
    testsupport::pumpMessages();
    EXPECT_FALSE(page.getCurrentBox(Mode::internalSequencerMode).getToggleState());
    tv->setInternalSequencerOn(true);
    testsupport::pumpMessages();
    EXPECT_TRUE(page.getCurrentBox(Mode::internalSequencerMode).getToggleState());
    EXPECT_TRUE(page.getCurrentBox(Mode::hostMode).isEnabled());

    // The starting value is read and its opposite expected, so the test does not depend on how the
    // instance starts.
    const bool hostMode = tv->isHostModeOn();
    click(page.getCurrentBox(Mode::hostMode).button);
    EXPECT_EQ(tv->isHostModeOn(), !hostMode);
    EXPECT_EQ(page.getCurrentBox(Mode::hostMode).getToggleState(), !hostMode);
    const bool noteOff = tv->isNoteOffModeOn();
    click(page.getCurrentBox(Mode::noteOffMode).button);
    EXPECT_EQ(tv->isNoteOffModeOn(), !noteOff);
    // The same change must also arrive in the parameter that holds the note-off state, not just in
    // the getter.
    EXPECT_EQ(tv->parameterManager.getBoolValueOf(drumids::noteOffStateId), !noteOff);

    // Host play detection, and a stored value beyond the options.
    click(*page.getHostPlayDetectionButtons().getButton(1));
    EXPECT_EQ(tv->getHostPlayDetection(), (int) DrumMachine::byLowestCNoteOn);
    tv->setHostPlayDetection(2);
    // The value was set directly on the processor, so the page must be told to read it again.
    page.refresh();
    EXPECT_EQ(page.getHostPlayDetectionButtons().getSelectedIndex(), -1);
}

TEST_F(OptionsPagesTest, SequencerDefaultsChosenOnThePageStartTheNextInstance)
{
    auto& page = sequencer();
    // With the default sequencer off the other default boxes would be disabled, and the clicks
    // below would change nothing.
    ASSERT_TRUE(tv->isDefaultInternalSequencerOn());
    // A click toggles, so each box is clicked only if it does not yet have the wanted value: host
    // mode on, internal sync off.
    if (!tv->isDefaultHostModeOn())
        click(page.getDefaultBox(Mode::hostMode).button);
    if (tv->isDefaultInternalSyncOn())
        click(page.getDefaultBox(Mode::internalSyncMode).button);
    // Host play detection has one group of buttons and no separate default. The choice applies to
    // the running instance and is also what the next one starts with.
    click(*page.getHostPlayDetectionButtons().getButton(1));
    restart();
    EXPECT_TRUE(tv->isHostModeOn());
    EXPECT_FALSE(tv->isInternalSyncOn());
    EXPECT_EQ(tv->getHostPlayDetection(), (int) DrumMachine::byLowestCNoteOn);
    EXPECT_TRUE(sequencer().getDefaultBox(Mode::hostMode).getToggleState());
    EXPECT_FALSE(sequencer().getDefaultBox(Mode::internalSyncMode).getToggleState());
}

TEST_F(OptionsPagesTest, ThePatternsPageChoosesTheDefaultBanksOfEachType)
{
    auto& page = patterns();
    auto& seq = *tv->getSequencer();
    ASSERT_EQ(page.getNumChoices(), 2);
    auto& host = page.getChoice(0);
    auto& native = page.getChoice(1);
    EXPECT_EQ(host.pathComponent.filePatterns, "*.tvptrbH; *.tsb");
    EXPECT_EQ(native.pathComponent.filePatterns, "*.tvptrbN; *.teb");
    EXPECT_EQ(host.getSelectedIndex(), 0);
    // The path picker belongs to the third option, the user's own bank, and stays disabled while
    // another option is selected.
    EXPECT_FALSE(host.pathComponent.isEnabled());

    chooseOption(host, 1);
    EXPECT_EQ(seq.defaultHostPatterns, (int) DrumMachineSeq::clearPatterns);
    // Choosing for the host type must leave the native type alone.
    EXPECT_EQ(seq.defaultNativePatterns, (int) DrumMachineSeq::factoryPatterns);

    // A user bank chosen with the picker.
    const auto bank = files.file("mine.tvptrbN");
    // Saves a real bank file first, so the picker has an existing file to answer with and the
    // restarted instance can be given its path.
    ASSERT_TRUE(seq.savePatternBankFile(bank));
    // Selecting the option comes before browsing, as it is what enables the picker and its button.
    chooseOption(native, 2);
    EXPECT_TRUE(native.pathComponent.isEnabled());
    // Replaces the file dialog by a function that answers at once with the bank, so no window
    // opens and the test does not wait. The file is captured by value.
    PathComponent::setChooserLauncher(
        [bank](const PathComponent&, PathComponent::ChooserAnswer answer) { answer(bank); });
    click(native.pathComponent.getBrowseButton());
    EXPECT_EQ(seq.getUserDefinedNativePatternsFile(), bank.getFullPathName());
    EXPECT_EQ(seq.defaultNativePatterns, (int) DrumMachineSeq::userDefinedPatterns);

    restart();
    EXPECT_EQ(patterns().getChoice(0).getSelectedIndex(), 1);
    EXPECT_EQ(patterns().getChoice(1).getSelectedIndex(), 2);
    EXPECT_EQ(patterns().getChoice(1).pathComponent.path, bank.getFullPathName());

    // A stored mode beyond the options selects none and leaves the picker off.
    tv->getSequencer()->defaultNativePatterns = 3;
    // The field was written directly, so the page has to read it again. With 3 stored, no button
    // is selected and the index is -1.
    patterns().refresh();
    EXPECT_EQ(patterns().getChoice(1).getSelectedIndex(), -1);
    EXPECT_FALSE(patterns().getChoice(1).pathComponent.isEnabled());
}

TEST_F(OptionsPagesTest, ADrumMapSavedFromThePageIsLoadedByAFreshInstance)
{
    auto& page = drumMap();
    // A map of our own: the factory map with key 36 moved to the cow bell.
    auto mapXml = tv->createDrumMapXml();
    for (auto* assign : mapXml->getChildIterator())
        if (assign->getStringAttribute("midiKey") == "36")
            assign->setAttribute("instrument", instrumentShortNames[CowBell]);
    // The map changes only in the XML until it is read back, which makes it the current map.
    ASSERT_TRUE(tv->readDrumMap(*mapXml));
    const auto ours = drumMapEntries();
    // Proves that the XML had an entry for key 36 and that it was changed. Without this the test
    // could go on with the plain factory map and show nothing.
    ASSERT_EQ(ours[36], (int) CowBell);

    // Saved under a name ending in .xml: written as .tvdrmap.
    answerDialogs(files.file("mine.xml"));
    click(page.getSaveButton());
    // The fixture notes each file dialog in requests, so one click must have asked exactly once.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Save drum map");
    EXPECT_TRUE(requests[0].saving);
    EXPECT_EQ(requests[0].filePatterns, "*.tvdrmap");
    const auto saved = files.file("mine.tvdrmap");
    EXPECT_TRUE(saved.existsAsFile());
    // The ending is replaced: mine.xml becomes mine.tvdrmap, and no file is left under the name
    // that was typed.
    EXPECT_FALSE(files.file("mine.xml").exists());
    // A save that worked makes its folder the recently used one. The load dialog further down is
    // expected to start there.
    EXPECT_EQ(tv->recentlyUsedDirectory, files.folder);

    // The default becomes that file; changing the default leaves the current map.
    chooseOption(page.getDefaultMapButtons(), 1);
    PathComponent::setChooserLauncher(
        [saved](const PathComponent&, PathComponent::ChooserAnswer answer) { answer(saved); });
    click(page.getDefaultMapButtons().pathComponent.getBrowseButton());
    EXPECT_EQ(tv->getDefaultDrumMapMode(), (int) DrumMachine::userDefinedDrumMap);
    EXPECT_EQ(tv->getUserDefinedDrumMapFile(), saved.getFullPathName());
    // The chosen file holds this same map, so the map in use must read as it did before.
    EXPECT_EQ(drumMapEntries(), ours);

    // The new instance has no map of its own yet, so the entries compared next must come from the
    // saved file.
    restart();
    EXPECT_EQ(drumMapEntries(), ours);
    EXPECT_EQ(drumMap().getDefaultMapButtons().getSelectedIndex(), 1);

    // Loading through the page replaces the current map.
    tv->resetDrumMap();
    // The map must differ before the load, or the final comparison would pass even if nothing were
    // loaded.
    ASSERT_NE(drumMapEntries(), ours);
    // Clears the earlier save request, so the count of one and requests[0] refer to the load
    // alone.
    requests.clear();
    answerDialogs(saved);
    click(drumMap().getLoadButton());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Load drum map");
    EXPECT_FALSE(requests[0].saving);
    EXPECT_EQ(requests[0].startFolder, files.folder);
    EXPECT_EQ(drumMapEntries(), ours);
}

TEST_F(OptionsPagesTest, AFailedDrumMapLoadOrSaveIsShownAndLosesNothing)
{
    auto& page = drumMap();
    const auto before = drumMapEntries();
    // Kept for comparison: a failed load must not change the folder in which dialogs start.
    const auto remembered = tv->recentlyUsedDirectory;
    // A folder of its own for the bad file, so that remembering it by mistake would be noticed.
    const auto elsewhere = files.file("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory());
    const auto junk = elsewhere.getChildFile("junk.tvdrmap");
    // The file is well-formed XML with the wrong root element, so the load has to be refused for
    // its content and not for a parse error.
    ASSERT_TRUE(junk.replaceWithText("<Pattern application='Talvoren'/>"));
    answerDialogs(junk);
    click(page.getLoadButton());
    EXPECT_EQ(drumMapEntries(), before);
    EXPECT_EQ(statusText(), "Could not load the drum map junk.tvdrmap");
    EXPECT_EQ(tv->recentlyUsedDirectory, remembered) << "a folder that gave nothing is not remembered";

    // A target that may not be written keeps its old content.
    const auto old = files.file("old.tvdrmap");
    ASSERT_TRUE(old.replaceWithText("old"));
    ASSERT_TRUE(old.setReadOnly(true));
    answerDialogs(old);
    click(page.getSaveButton());
    // Made writable again right after the click, so nothing later meets a read-only file.
    old.setReadOnly(false);
    EXPECT_EQ(old.loadFileAsString(), "old");
    EXPECT_EQ(statusText(), "Could not save the drum map old.tvdrmap");

    // So does a file in a folder that may not be written, whoever runs the test.
    const auto locked = files.file("locked");
    ASSERT_TRUE(locked.createDirectory());
    const auto inLocked = locked.getChildFile("old.tvdrmap");
    ASSERT_TRUE(inLocked.replaceWithText("old"));
    ASSERT_TRUE(locked.setReadOnly(true));
    answerDialogs(inLocked);
    click(page.getSaveButton());
    locked.setReadOnly(false);
    EXPECT_EQ(inLocked.loadFileAsString(), "old");
    // Exactly one child, the old file itself: the failed save leaves no temporary or partial file
    // beside it.
    EXPECT_EQ(locked.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ(statusText(), "Could not save the drum map old.tvdrmap");

    // A cancelled dialog does nothing.
    editor->getStatusBar().clearMessage(-1);
    // An empty File stands for a dialog closed without a choice.
    answerDialogs(juce::File());
    click(page.getSaveButton());
    // The status bar was cleared just before, so an empty text shows that cancelling reports
    // neither success nor failure.
    EXPECT_EQ(statusText(), juce::String());
    EXPECT_EQ(drumMapEntries(), before);
}

TEST_F(OptionsPagesTest, EveryPageFitsTheProductsOptionsWindow)
{
    editor->setVisible(true);
    // Goes by the tabs' own names, so a page added later is checked without a change here.
    for (const auto& name : editor->getOptionsWindow().getTabs().getTabNames())
    {
        auto* page = showTab(name);
        ASSERT_NE(page, nullptr) << name;
        EXPECT_GT(page->getWidth(), 0) << name;
        for (auto* child : page->getChildren())
        {
            // Hidden children are skipped, as their bounds need not fit what the page currently
            // shows.
            if (child->isVisible())
            {
                EXPECT_TRUE(page->getLocalBounds().contains(child->getBounds()))
                    << name << ": " << child->getBounds().toString() << " in " << page->getLocalBounds().toString();
            }
        }
        // The file name comes from the tab: "Drum map" gives options-drum-map.
        EXPECT_TRUE(guitest::writeSnapshot(*editor, "options-" + name.replace(" ", "-").toLowerCase()).existsAsFile());
    }
}

TEST_F(OptionsPagesTest, TheOutputsPagesMenusOpenInsideTheEditor)
{
    editor->setVisible(true);
    showTab("Outputs");
    auto& page = outputs();
    // Takes the first and the last instrument's combo as the two ends of the list, and both
    // trigger combos.
    std::vector<ComboBoxEx*> boxes { &page.getOutputCombo(0), &page.getOutputCombo(::numInstruments - 1),
                                     &page.getSourceCombo(), &page.getTriggerOutputCombo() };
    for (auto* box : boxes)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> centre(box->getWidth() / 2.0f, box->getHeight() / 2.0f);
        // Builds a single left press at the centre of the box, in the box's own coordinates,
        // because the menu opens on the press itself.
        box->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre,
                                        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                        juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, box, box, now,
                                        centre, now, 1, false));
        auto* popup = box->menu.getComponent();
        ASSERT_TRUE(popup != nullptr && popup->isOpen()) << box->getName();
        auto* window = popup->getWindow(0);
        // The menu window has its own coordinates, so its bounds are converted to the editor's
        // before the two are compared.
        const auto inEditor = editor->getLocalArea(window, window->getLocalBounds());
        EXPECT_TRUE(editor->getLocalBounds().contains(inEditor))
            << box->getName() << ": " << inEditor.toString() << " in " << editor->getLocalBounds().toString();
        if (box == boxes[1])
        {
            EXPECT_TRUE(guitest::writeSnapshot(*editor, "options-outputs-menu").existsAsFile());
        }
        popup->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        // Escape is handled through the message loop. The menu must have closed before it is
        // checked and before the next box opens its own.
        testsupport::pumpMessages();
        EXPECT_FALSE(popup->isOpen());
    }
}
