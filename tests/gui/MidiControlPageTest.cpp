// The "Midi Control" page follows MidiControl: learning, deleting, clearing
// after the question, map files and the layout of its grid.
#include "framework/FloatParameter.h"
#include "framework/ParameterManager.h"
#include "gui/skin/MidiControlComponent.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The page's parent in these tests: an ordinary component that also offers the Desktop interface
// of the pseudo-modal windows.
class Host : public juce::Component, public PseudoModalComponent::Desktop
{
public:
    Host()
    {
        setLookAndFeel(&lookAndFeel);
        setSize(700, 400);
        setVisible(true);
    }
    // The look and feel is a member and dies before the Component base does, so the component has
    // to let go of it first.
    ~Host() override { setLookAndFeel(nullptr); }

    DefaultLookAndFeel lookAndFeel;
};

// A MidiControl over 32 automatable parameters with ids 0 to 31, named "Param 0" to "Param 31".
// Two instances share nothing, which lets one test save a map from the first and load it into the
// second.
struct Instance
{
    Instance()
    {
        for (int i = 0; i < 32; ++i)
        {
            auto* p = new FloatParameter(i, "Param " + juce::String(i), 0.0f, 1.0f, 0.0f);
            p->setAutomatable(true);
            manager.addParameter(p);
        }
        // Both instances get the same name: it titles the page's question, and a map file carrying
        // another name is refused.
        control.setApplicationName("Talvoren");
    }
    Parameter* p(int id) { return manager.getParameterById(id); }

    // Declared before the control, which is given its address, so that it is built first and
    // destroyed last.
    ParameterManager manager;
    MidiControl control { &manager };
};

class MidiControlPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<MidiControlComponent>(instance.control, ".tvccmap", "*.tvccmap");
        page->setBounds(0, 0, 600, 300);
        host.addAndMakeVisible(*page);
        // Adding a child does not tell it about the parent's look and feel, so the change is sent
        // down by hand.
        host.sendLookAndFeelChange();
        testsupport::pumpMessages();
    }
    void TearDown() override
    {
        // The launcher is static and shared by every page, so an answer left in place would reach
        // the next test.
        MidiControlComponent::setChooserLauncher(nullptr);
        page.reset();
        testsupport::pumpMessages();
    }

    // Calls mouseDown directly with a point in the component's own coordinates. No hit test is
    // made and no mouseUp follows, so this reaches only what reacts to the press.
    void click(juce::Component& c, juce::Point<int> at)
    {
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent e(mouse, at.toFloat(), {}, 1.0f, 0, 0, 0, 0, &c, &c, juce::Time::getCurrentTime(),
                                 at.toFloat(), juce::Time::getCurrentTime(), 1, false);
        c.mouseDown(e);
    }
    // The centre of the list's cell at (column, row).
    juce::Point<int> cell(int column, int row)
    {
        // The content's x moves the point along with a scrolled list. Vertically there is a header
        // of 19 pixels, then rows of 20, and 10 more reach a row's middle: row 1 lies 19 + 20 + 10
        // = 49 pixels below the frame's top. These figures must follow the list's layout if it
        // changes.
        auto& list = page->getList();
        return { list.getFrame().getX() + list.getContent().getX() + column * list.getColumnWidth()
                     + list.getColumnWidth() / 2,
                 list.getFrame().getY() + 19 + row * 20 + 10 };
    }
    // Replaces the file dialog with a launcher that answers at once with the given file and
    // ignores its other arguments. It stays in force until the next call or TearDown.
    void answerChooser(const juce::File& file)
    {
        MidiControlComponent::setChooserLauncher([file](const juce::String&, const juce::File&, bool,
                                                        MidiControlComponent::ChooserAnswer answer) { answer(file); });
    }

    // The first member, so JUCE is started before any component is built and shut down after the
    // last one is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    Host host;
    Instance instance;
    std::unique_ptr<MidiControlComponent> page;
};
} // namespace

TEST_F(MidiControlPageTest, LearningThroughThePageShowsAndSelectsTheNewAssignment)
{
    auto& control = instance.control;
    EXPECT_FALSE(page->getDeleteButton().isEnabled());
    EXPECT_FALSE(page->getClearAllButton().isEnabled());

    // triggerClick only posts the click, so messages must be pumped before its effect can be
    // checked.
    page->getLearnBox().button.triggerClick();
    testsupport::pumpMessages();
    EXPECT_TRUE(control.isLearning());

    // Learning needs both halves: the parameter is picked first, then the incoming controller 21
    // completes the pair.
    control.selectParameterToLearn(instance.p(2));
    control.processControllerMessage(juce::MidiMessage::controllerEvent(1, 21, 64));
    testsupport::pumpMessages();

    auto& list = page->getList();
    // Stops the test here if the count is off, since the next lines read item 0.
    ASSERT_EQ(list.getItems().size(), 1u);
    EXPECT_EQ(list.getItems()[0].controller, 21);
    EXPECT_EQ(list.getItems()[0].parameterName, "Param 2");
    EXPECT_EQ(list.getSelectedIndex(), 0);
    EXPECT_TRUE(page->getDeleteButton().isEnabled());
    EXPECT_TRUE(page->getClearAllButton().isEnabled());

    // Learn mode switched off elsewhere unticks the box.
    control.setLearnMode(false);
    // Nothing is pumped in between, so the box has to follow within the setLearnMode call itself.
    EXPECT_FALSE(page->getLearnBox().getToggleState());
}

TEST_F(MidiControlPageTest, ClickingCellsSelectsAndInLearnModeMakesTheLearnSelection)
{
    auto& control = instance.control;
    control.assignController(3, instance.p(0), true);
    control.assignController(9, instance.p(1), true);
    testsupport::pumpMessages();
    auto& list = page->getList();
    ASSERT_EQ(list.getItems().size(), 2u);

    click(list, cell(0, 1));
    EXPECT_EQ(list.getSelectedIndex(), 1);
    EXPECT_EQ(control.getSelectedController(), -1) << "outside learn mode only the cell is selected";

    click(list, cell(0, 5)); // an empty cell
    // Only two items exist, yet the empty cell takes the selection; Delete is disabled because
    // there is nothing in it.
    EXPECT_EQ(list.getSelectedIndex(), 5);
    EXPECT_FALSE(page->getDeleteButton().isEnabled());

    // Five pixels down is still inside the header, so the selection of cell 5 must survive the
    // click.
    click(list, { cell(0, 0).x, list.getFrame().getY() + 5 }); // the header
    EXPECT_EQ(list.getSelectedIndex(), 5);

    control.setLearnMode(true);
    click(list, cell(0, 0));
    EXPECT_EQ(control.getSelectedController(), 3);
    EXPECT_EQ(control.getSelectedParameter(), instance.p(0));
}

TEST_F(MidiControlPageTest, DeleteAndClearAllAfterTheQuestion)
{
    auto& control = instance.control;
    for (int cc : { 1, 2, 3 })
        control.assignController(cc, instance.p(cc), true);
    testsupport::pumpMessages();
    auto& list = page->getList();

    // Row 1 is the second item, controller 2, so controllers 1 and 3 remain after the deletion.
    click(list, cell(0, 1));
    page->getDeleteButton().triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(control.getParameterForController(2), nullptr);
    EXPECT_EQ(control.getNumAssignments(), 2);
    EXPECT_EQ(list.getItems().size(), 2u);
    EXPECT_EQ(list.getSelectedIndex(), -1);

    struct Case
    {
        // The index of a button in the question, or -1 for the window's close button.
        int button;
        int assignmentsLeft;
    };
    // The order matters: the first two answers must leave both assignments, and Yes comes last
    // because it empties the list.
    for (const auto& c : { Case { 1, 2 }, Case { -1, 2 }, Case { 0, 0 } }) // No, closed, Yes
    {
        page->getClearAllButton().triggerClick();
        testsupport::pumpMessages();
        auto* question = page->getConfirmationWindow();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->isOpen());
        EXPECT_EQ(question->getMessageLabel().getText(), "Do you really want to clear all assignations?");
        EXPECT_EQ(question->getTitle(), "Talvoren");
        // The handler is called directly, without a posted click. The casts give both branches of
        // the conditional one common pointer type.
        question->buttonClicked(c.button < 0 ? (juce::Button*) &question->getCloseButton()
                                             : (juce::Button*) &question->getButton(c.button));
        testsupport::pumpMessages();
        EXPECT_FALSE(question->isOpen());
        EXPECT_EQ(control.getNumAssignments(), c.assignmentsLeft) << c.button;
    }
    EXPECT_TRUE(list.getItems().empty());
    EXPECT_FALSE(page->getClearAllButton().isEnabled());
}

TEST_F(MidiControlPageTest, AMapSavedIsLoadedByAFreshInstanceAndABadFileChangesNothing)
{
    testsupport::TempFolder dir;
    instance.control.assignController(7, instance.p(1), true);
    instance.control.assignController(64, instance.p(3), true);
    testsupport::pumpMessages();

    juce::String problem;
    page->onFileProblem = [&problem](const juce::String& text) { problem = text; };
    // The answer carries the wrong extension on purpose; the file must still end up as
    // mine.tvccmap.
    answerChooser(dir.file("mine.xml"));
    page->getSaveButton().triggerClick();
    testsupport::pumpMessages();
    const auto saved = dir.file("mine.tvccmap");
    EXPECT_TRUE(saved.existsAsFile()) << "the page's extension replaces the typed one";
    EXPECT_TRUE(problem.isEmpty());

    Instance fresh;
    MidiControlComponent freshPage(fresh.control, ".tvccmap", "*.tvccmap");
    freshPage.onFileProblem = [&problem](const juce::String& text) { problem = text; };
    answerChooser(saved);
    freshPage.getLoadButton().triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(fresh.control.getParameterForController(7), fresh.p(1));
    EXPECT_EQ(fresh.control.getParameterForController(64), fresh.p(3));
    ASSERT_EQ(freshPage.getList().getItems().size(), 2u);
    EXPECT_TRUE(problem.isEmpty());

    // Not a map, not readable, or another product's: nothing changes, and it is said.
    const auto junk = dir.file("junk.tvccmap");
    junk.replaceWithText("<Other/>");
    // A folder with a map's extension: the name exists, but it cannot be read as a file.
    const auto folder = dir.file("folder.tvccmap");
    ASSERT_TRUE(folder.createDirectory());
    const auto foreign = dir.file("foreign.tvccmap");
    // Well formed, but under another application name. Were it accepted, the count of two
    // assignments could change.
    foreign.replaceWithText("<MidiControlMap name='Other'><assign CC='9' param='P0'/></MidiControlMap>");
    for (const auto& bad : { junk, folder, dir.file("missing.tvccmap"), foreign })
    {
        problem.clear();
        answerChooser(bad);
        freshPage.getLoadButton().triggerClick();
        testsupport::pumpMessages();
        EXPECT_EQ(fresh.control.getNumAssignments(), 2) << bad.getFileName();
        EXPECT_TRUE(problem.contains(bad.getFileName())) << bad.getFileName();
    }

    // A save that cannot be written leaves the old file and is said.
    problem.clear();
    const auto before = saved.loadFileAsString();
    ASSERT_TRUE(saved.setReadOnly(true));
    // Makes the state differ from the file, so a save that did get through would show up as
    // changed text.
    fresh.control.clearController(7);
    answerChooser(saved);
    freshPage.getSaveButton().triggerClick();
    testsupport::pumpMessages();
    saved.setReadOnly(false);
    EXPECT_EQ(saved.loadFileAsString(), before);
    EXPECT_TRUE(problem.contains("mine.tvccmap"));

    // A cancelled dialog does nothing.
    problem.clear();
    answerChooser(juce::File());
    freshPage.getSaveButton().triggerClick();
    EXPECT_TRUE(problem.isEmpty());
}

TEST_F(MidiControlPageTest, TheDefaultMapBoxSetsTheFlagAndKeepsThePath)
{
    auto& box = page->getDefaultMapBox();
    // Setting the path reaches the control on its own, without the box being ticked.
    box.pathComponent.setPath("/maps/a.tvccmap", true);
    EXPECT_EQ(instance.control.getMapFilePath(), "/maps/a.tvccmap");
    box.checkBox.button.triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(instance.control.isUsingMapFile(), box.checkBox.getToggleState());
    // The first click may have turned the box either way, depending on how it started; a second
    // one makes sure it is on before switching off is tested.
    if (!box.checkBox.getToggleState())
    {
        box.checkBox.button.triggerClick();
        testsupport::pumpMessages();
    }
    EXPECT_TRUE(instance.control.isUsingMapFile());
    box.checkBox.button.triggerClick();
    testsupport::pumpMessages();
    EXPECT_FALSE(instance.control.isUsingMapFile());
    EXPECT_EQ(instance.control.getMapFilePath(), "/maps/a.tvccmap");

    // A second page on the same control must take its tick from the control's flag, which is off
    // by now.
    MidiControlComponent again(instance.control, ".tvccmap", "*.tvccmap");
    EXPECT_FALSE(again.getDefaultMapBox().checkBox.getToggleState());
}

TEST_F(MidiControlPageTest, ListLayoutFromTinyToManyColumns)
{
    auto& list = page->getList();
    struct Case
    {
        int height;
        int rows;
    };
    // The row count never drops below one, even at height 0, where no row fits.
    for (const auto& c : { Case { 0, 1 }, Case { 10, 1 }, Case { 65, 1 }, Case { 85, 2 }, Case { 200, 8 } })
    {
        list.setSize(300, c.height);
        EXPECT_EQ(list.getRowsPerColumn(), c.rows) << c.height;
        // The list is still empty here: it keeps three columns and has nothing to scroll.
        EXPECT_EQ(list.getColumnCount(), 3);
        EXPECT_FALSE(list.getScrollBar().isEnabled());
        // Index 40 lies beyond the cells of all these sizes, at most 3 x 8 = 24, and no item has
        // it. Selecting it and then clearing the selection must work at each height.
        list.setSelectedIndex(40);
        list.setSelectedIndex(-1);
    }

    // More items than three columns hold: more columns, a live scroll bar,
    // and a selection in a hidden column scrolls into view.
    for (int cc = 0; cc < 30; ++cc)
        instance.control.assignController(cc, instance.p(cc), true);
    testsupport::pumpMessages();
    list.setSize(300, 85); // two rows per column: 15 columns
    EXPECT_EQ(list.getColumnCount(), 15);
    EXPECT_TRUE(list.getScrollBar().isEnabled());
    list.setSelectedIndex(29);
    auto& bar = list.getScrollBar();
    // With two rows per column, item 29 sits in column 29 / 2 = 14, the last of 15, so the visible
    // range must end exactly at the full width.
    EXPECT_EQ(bar.getCurrentRangeStart() + bar.getCurrentRangeSize(), 15.0 * list.getColumnWidth());
    list.setSelectedIndex(0);
    EXPECT_EQ(bar.getCurrentRangeStart(), 0.0);
}

TEST_F(MidiControlPageTest, Snapshot)
{
    // Only 32 parameters exist, so the remainder wraps the higher controllers: 64 goes to
    // parameter 0 and 74 to parameter 10, which controller 10 is given as well.
    for (int cc : { 1, 7, 10, 64, 74 })
        instance.control.assignController(cc, instance.p(cc % 32), true);
    testsupport::pumpMessages();
    // Selects the second cell so that the picture also shows a selection. Nothing compares the
    // picture; it is only written out.
    page->getList().setSelectedIndex(1);
    guitest::writeSnapshot(*page, "midi-control-page");
}
