// The column browser and its list columns, headless, on a small tree of
// levels: opening, trimming and parents, width hand-over, resizing, selection,
// renaming, the drop zones, hover selection during a drag and the kept
// drag-source column. Drags are driven through the drop-target calls; the
// same with a real mouse is in PresetBrowserX11Test.
#include "gui/toolkit/ColumnBrowserListColumn.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ListColumn = ColumnBrowser::ListColumn;

// Stands in for a real browser by filling in its two overrides and counting the change notices.
// The count lets a test tell an open that did nothing from one that altered the chain.
class TestBrowser : public ColumnBrowser
{
public:
    // No root is supplied here, so each test opens the first column itself.
    Column* createRootColumn() override { return nullptr; }
    void columnsChanged() override { ++changes; }
    // Goes up once for a whole open, not once per column: opening level 2 on an empty browser adds
    // three columns and leaves this at 1.
    int changes = 0;
};

// A column of a level: it follows only the level before it, and makes the
// chain of levels in front of itself. Its items open the next level.
class LevelColumn : public ListColumn
{
public:
    // The log is borrowed, and null switches recording off. It is handed on to parents and opened
    // columns, so the calls of a whole chain land in one vector in the order they happened.
    LevelColumn(ColumnBrowser* b, int level, int numItems, std::vector<juce::String>* log = nullptr)
        : ListColumn(b), level(level), numItems(numItems), log(log)
    {
    }

    bool hasParentColumn() override { return level > 0; }
    // With an empty browser previous is null, the cast yields null and the answer is false. Level
    // 0 follows nothing either, as that would need a level -1.
    bool canFollow(Column* previous) override
    {
        auto* p = dynamic_cast<LevelColumn*>(previous);
        return p != nullptr && p->level == level - 1;
    }
    bool isParentColumn(Column* previous) override { return canFollow(previous); }
    // Builds one step only. For level 2 it gives level 1, whose own call gives level 0, where null
    // ends the chain. Parents made this way have 3 items, columns opened from an item have 4.
    Column* createParentColumn() override { return level > 0 ? new LevelColumn(browser, level - 1, 3, log) : nullptr; }
    bool isResizable() override { return resizable; }
    int getDefaultWidth() override { return defaultWidth; }

    int getNumItems() override { return numItems; }
    // Level and row make each text unique across the chain: row 1 of level 0 reads "L0.1".
    juce::String getItemText(int index) override { return "L" + juce::String(level) + "." + juce::String(index); }
    bool itemOpensColumn(int) override { return opens; }
    // The request is noted before the flag is looked at, so the log shows being asked even when
    // null is returned. The new column is one level deeper and can therefore follow this one.
    Column* createColumnForItem(int index) override
    {
        note("open " + juce::String(index));
        return opens ? new LevelColumn(browser, level + 1, 4, log) : nullptr;
    }
    void itemSelected(int index) override { note("selected " + juce::String(index)); }
    void itemRenamed(int index, const juce::String& name) override
    {
        note("renamed " + juce::String(index) + " " + name);
    }
    // The source is ignored here and below: what a column accepts depends on its two flags alone,
    // so a test can switch a zone off between two drag events.
    bool canDropOnItem(ListColumn*, int) override { return dropsOnItems; }
    bool canDropOnColumn(ListColumn*) override { return dropsOnColumn; }
    void dropOnColumn(ListColumn*) override { note("drop column"); }
    void dropOnItem(ListColumn*, int index) override { note("drop on " + juce::String(index)); }
    void insertBefore(ListColumn*, int index) override { note("before " + juce::String(index)); }
    void insertAfter(ListColumn*, int index) override { note("after " + juce::String(index)); }
    // Counts and then passes on to the base class, so the list really is brought up to date while
    // the test watches how often it happens.
    void refresh() override
    {
        ++refreshes;
        ListColumn::refresh();
    }

    // Puts the level in front, as in "L0 open 2", so that entries of different columns in the
    // shared log stay apart.
    void note(const juce::String& text)
    {
        if (log != nullptr)
            log->push_back("L" + juce::String(level) + " " + text);
    }

    int level;
    int numItems;
    std::vector<juce::String>* log;
    // The flags and sizes below are read through the overrides at each call, so a test changes
    // them directly, even on a column that is already open.
    bool resizable = false;
    int defaultWidth = 150;
    // Off, it makes both itemOpensColumn and createColumnForItem decline, so selecting a row
    // leaves the columns after it alone.
    bool opens = true;
    bool dropsOnItems = true;
    bool dropsOnColumn = true;
    int refreshes = 0;
};

// Gives the browser a parent with the toolkit's look-and-feel and no window. At 800 px it holds
// five default columns (750 px); a sixth (900 px) makes it scroll.
class Host : public juce::Component
{
public:
    Host()
    {
        setLookAndFeel(&lookAndFeel);
        setBounds(0, 0, 800, 300);
        browser.setBounds(0, 0, 800, 300);
        addAndMakeVisible(browser);
        // As the framework sends the editor's look-and-feel through its tree.
        sendLookAndFeelChange();
    }
    // The look-and-feel is a member and is gone before the Component base class is destroyed, so
    // the pointer to it has to be cleared here first.
    ~Host() override
    {
        removeAllChildren();
        setLookAndFeel(nullptr);
    }

    // Declared before the browser so that it is destroyed after it: the browser and its columns
    // draw with it until their end.
    DefaultLookAndFeel lookAndFeel;
    TestBrowser browser;
};

// The pointer is borrowed and dies with the column. After an open or a selection that replaces
// columns, it has to be fetched again.
LevelColumn* column(ColumnBrowser& b, int i)
{
    return dynamic_cast<LevelColumn*>(b.getColumn(i));
}

// A point in the column over row r, offset pixels below the row's top.
juce::Point<int> rowPoint(ListColumn& c, int r, int offset)
{
    // The position comes in list coordinates, but a drop is reported in those of the target
    // column, hence the conversion. With the list 4 px down and 20 px rows, row 1 with offset 5
    // gives y = 4 + 20 + 5 = 29. A row past the last one still gives a point, which the tests use
    // for the area below the rows.
    const auto row = c.getList().getRowPosition(r, true);
    return c.getLocalPoint(&c.getList(), juce::Point<int>(20, row.getY() + offset));
}

// Both positions are relative to c, and y stays at 10. A drag is measured from downX, so a drag
// needs the same downX as its press; x different from downX also marks the event as dragged.
juce::MouseEvent mouseAt(juce::Component& c, float x, float downX, int clicks = 1)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &c,
                            &c, juce::Time::getCurrentTime(), { downX, 10.0f }, juce::Time::getCurrentTime(), clicks,
                            x != downX);
}

// Starts a drag of the source's selected rows as the list box does.
juce::var startDrag(ListColumn& source)
{
    // More than a getter: asking for the description also makes the browser remember this column
    // as dragSourceColumn. Rows must be selected beforehand.
    return source.getList().getDragSourceDescription(source.getList().getSelectedRows());
}
} // namespace

// Goes through the ways an open can end: nothing to open, parents brought along, a plain append,
// and a column for which all the others have to go.
TEST(ColumnBrowser, StartsEmptyAndAppendsColumnsThatCanFollow)
{
    Host host;
    auto& b = host.browser;
    EXPECT_EQ(b.getNumColumns(), 0);
    EXPECT_EQ(b.getScrollBarThickness(), 13);
    EXPECT_EQ(b.findColour(juce::TextEditor::highlightColourId), juce::Colour(0xffd3d3d3));
    // Null is accepted and changes nothing, so not even a change notice goes out.
    b.openColumn(nullptr);
    EXPECT_EQ(b.getNumColumns(), 0);
    EXPECT_EQ(b.changes, 0);

    // A level-2 column brings levels 0 and 1 in front of itself.
    auto* c2 = new LevelColumn(&b, 2, 4);
    b.openColumn(c2);
    ASSERT_EQ(b.getNumColumns(), 3);
    EXPECT_EQ(column(b, 0)->level, 0);
    EXPECT_EQ(column(b, 1)->level, 1);
    EXPECT_EQ(b.getColumn(2), c2);
    EXPECT_EQ(b.changes, 1);
    // Linked, laid out side by side at their default widths, as high as the browser.
    EXPECT_EQ(column(b, 0)->previousColumn, nullptr);
    EXPECT_EQ(column(b, 0)->nextColumn, column(b, 1));
    EXPECT_EQ(c2->previousColumn, column(b, 1));
    EXPECT_EQ(c2->nextColumn, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        // The left edges are 0, 150 and 300, and the three widths add up to the 450 px of the
        // viewport component checked below.
        EXPECT_EQ(b.getColumn(i)->getBounds(), juce::Rectangle<int>(150 * i, 0, 150, 300)) << i;
        EXPECT_EQ(column(b, i)->refreshes, 1) << "every column refreshed once";
    }
    EXPECT_EQ(b.getViewportComponent().getBounds(), juce::Rectangle<int>(0, 0, 450, 300));

    // A level-3 column only appends.
    b.openColumn(new LevelColumn(&b, 3, 2));
    EXPECT_EQ(b.getNumColumns(), 4);
    EXPECT_EQ(b.getColumn(3)->getWidth(), 150) << "nothing dropped: its default width";

    // A level-0 column follows nothing: the browser empties first.
    auto* root = new LevelColumn(&b, 0, 1);
    // Level 0 can follow none of the four open columns, so all of them go, c2 included, and that
    // pointer must not be used from here on.
    b.openColumn(root);
    ASSERT_EQ(b.getNumColumns(), 1);
    EXPECT_EQ(b.getColumn(0), root);
    EXPECT_EQ(root->getX(), 0);
}

TEST(ColumnBrowser, AColumnInTheDroppedOnesPlaceInheritsTheirWidthButNotBelow100)
{
    Host host;
    auto& b = host.browser;
    b.openColumn(new LevelColumn(&b, 1, 3));
    // Stands for a user's resize: the width differs from the default, so it can be recognised when
    // it is handed over.
    column(b, 1)->setSize(350, 300);
    // Level 1 cannot follow level 1, so the 350 px column is dropped. Level 0 can be followed and
    // stays, which puts the new column at x = 150.
    b.openColumn(new LevelColumn(&b, 1, 3));
    ASSERT_EQ(b.getNumColumns(), 2);
    EXPECT_EQ(b.getColumn(1)->getWidth(), 350);
    EXPECT_EQ(b.getColumn(1)->getX(), 150);

    // 80 is below the minimum, so the hand-over has to raise it to 100 instead of copying it.
    b.getColumn(1)->setSize(80, 300);
    b.openColumn(new LevelColumn(&b, 1, 3));
    EXPECT_EQ(b.getColumn(1)->getWidth(), 100);

    // Several dropped: the width of the last one dropped, the nearest to the front.
    b.openColumn(new LevelColumn(&b, 2, 3));
    EXPECT_EQ(b.getNumColumns(), 3);
    b.getColumn(1)->setSize(260, 300);
    b.openColumn(new LevelColumn(&b, 1, 3)); // drops levels 2 (150) and 1 (260)
    EXPECT_EQ(b.getColumn(1)->getWidth(), 260);

    // A column that follows nothing and brings its parents: the outermost
    // parent, now at the dropped ones' place, takes the width.
    b.getColumn(0)->setSize(222, 300);
    b.openColumn(new LevelColumn(&b, 2, 3)); // appended
    // Created but not yet opened, so the browser knows nothing of it and the opens in between
    // cannot drop it.
    auto* deep = new LevelColumn(&b, 2, 3);
    b.getColumn(2)->setSize(300, 300);
    // Columns go from the back to the front: 300, then 260, then 222. The last width seen is the
    // one that counts.
    b.openColumn(new LevelColumn(&b, 0, 3)); // everything dropped; the last was level 0 (222)
    EXPECT_EQ(b.getColumn(0)->getWidth(), 222);
    b.openColumn(deep); // appends? level 2 cannot follow level 0: the level-0 column goes, parents come
    ASSERT_EQ(b.getNumColumns(), 3);
    EXPECT_EQ(b.getColumn(0)->getWidth(), 222) << "the outermost parent took the width";
    EXPECT_EQ(b.getColumn(1)->getWidth(), 150);
    EXPECT_EQ(b.getColumn(2)->getWidth(), 150);
}

TEST(ColumnBrowser, BodyAndGripFollowResizabilityAndTheNextColumn)
{
    Host host;
    auto& b = host.browser;
    b.openColumn(new LevelColumn(&b, 1, 3));
    auto* first = column(b, 0);
    auto* last = column(b, 1);
    // The first column is not resizable, yet it loses 7 px of its 150 because another column
    // follows it.
    EXPECT_EQ(first->getBodyWidth(), 143) << "the gap to the next column";
    EXPECT_EQ(last->getBodyWidth(), 150) << "not resizable and last: the full width";
    // The list sits 4 px inside the body on all sides: 150 - 8 = 142 wide and 300 - 8 = 292 high.
    EXPECT_EQ(last->getList().getBounds(), juce::Rectangle<int>(4, 4, 142, 292));
    last->resizable = true;
    // The flag was set without a new layout, so the body width must be worked out at the call and
    // not remembered.
    EXPECT_EQ(last->getBodyWidth(), 143);

    // The grip: the rightmost 7 px of a resizable column.
    last->mouseDown(mouseAt(*last, 140, 140));
    EXPECT_FALSE(last->isBeingResized());
    // The body ends at 143, so the press at 140 missed the grip and 145 hits it.
    last->mouseDown(mouseAt(*last, 145, 145));
    EXPECT_TRUE(last->isBeingResized());
    // The mouse moved 205 - 145 = 60 px since the press, which takes the width from 150 to 210 and
    // the whole viewport component to 150 + 210 = 360.
    last->mouseDrag(mouseAt(*last, 205, 145));
    EXPECT_EQ(last->getWidth(), 210);
    EXPECT_EQ(b.getViewportComponent().getWidth(), 360);
    // 345 px to the left of the press would make the width negative, so the lower limit has to
    // catch it.
    last->mouseDrag(mouseAt(*last, -200, 145));
    EXPECT_EQ(last->getWidth(), 100) << "never below 100";
    last->mouseUp(mouseAt(*last, -200, 145));
    EXPECT_FALSE(last->isBeingResized());

    // Resizing the first moves the one to its right.
    first->resizable = true;
    first->mouseDown(mouseAt(*first, 146, 146));
    first->mouseDrag(mouseAt(*first, 196, 146));
    first->mouseUp(mouseAt(*first, 196, 146));
    EXPECT_EQ(first->getWidth(), 200);
    EXPECT_EQ(last->getX(), 200);

    // Without the grip nothing resizes.
    first->resizable = false;
    // At a width of 200 the grip would span 193 to 199, so 198 lies in it and the flag alone
    // refuses the resize.
    first->mouseDown(mouseAt(*first, 198, 198));
    EXPECT_FALSE(first->isBeingResized());
}

TEST(ColumnBrowser, ColumnsWiderThanTheViewScrollAndLeaveRoomAboveTheBar)
{
    Host host;
    auto& b = host.browser;
    // Level 3 brings its three parents, and four columns take 600 of the 800 px, so no bar is
    // needed and the full height remains.
    b.openColumn(new LevelColumn(&b, 3, 3));
    EXPECT_EQ(b.getViewportComponent().getHeight(), 300);
    b.openColumn(new LevelColumn(&b, 4, 3));
    // The sixth column takes the total from 750 to 900 px, past the view. From here the columns
    // lose the 13 px of the bar and 4 px of room above it.
    b.openColumn(new LevelColumn(&b, 5, 3));
    b.openColumn(new LevelColumn(&b, 6, 3));
    ASSERT_EQ(b.getNumColumns(), 7);
    EXPECT_TRUE(b.getHorizontalScrollBar().isVisible());
    EXPECT_EQ(b.getViewportComponent().getHeight(), 300 - 13 - 4);
    EXPECT_EQ(b.getColumn(6)->getHeight(), 283);
}

TEST(ColumnBrowser, TheEmptyAreaAfterTheLastColumnIsPaintedLikeAColumn)
{
    Host host;
    auto& b = host.browser;
    b.openColumn(new LevelColumn(&b, 1, 3));
    // Two columns end at x = 300. That pixel is the strip's outline and 600 lies well inside the
    // strip, while 146 falls in the first column's gap from 143 to 149.
    const auto image = host.createComponentSnapshot(host.getLocalBounds());
    EXPECT_EQ(image.getPixelAt(600, 150), juce::Colour(0xffe3e3e3)) << "the strip after the columns";
    EXPECT_EQ(image.getPixelAt(146, 150), juce::Colour(0xffc5c5c5)) << "the gap between columns";
    EXPECT_EQ(image.getPixelAt(300, 150), juce::Colour(0xffffffff)) << "the strip's outline";
    guitest::writeSnapshot(host, "ColumnBrowser");
}

TEST(ColumnBrowserList, SelectingARowOpensItsColumnAndTellsTheColumn)
{
    Host host;
    auto& b = host.browser;
    std::vector<juce::String> log;
    b.openColumn(new LevelColumn(&b, 0, 5, &log));
    auto* root = column(b, 0);
    EXPECT_EQ(root->getList().findColour(juce::ListBox::backgroundColourId), juce::Colour(0xffe3e3e3));
    // The order in the log matters: the next column is already in place when the column hears of
    // the selection.
    root->selectItem(2);
    ASSERT_EQ(b.getNumColumns(), 2);
    EXPECT_EQ(log, (std::vector<juce::String> { "L0 open 2", "L0 selected 2" }));
    auto* second = column(b, 1);

    // The only selected row again: nothing, nobody told.
    root->selectItem(2);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(b.getColumn(1), second);

    // Outside the rows: every row deselected, nothing opened.
    root->selectItem(9);
    // Row 9 of 5 clears the selection instead of being ignored, but the log stays as it was.
    EXPECT_EQ(root->getList().getNumSelectedRows(), 0);
    EXPECT_EQ(log.size(), 2u);
    root->selectItem(-1);
    EXPECT_EQ(log.size(), 2u);

    // A row of a column that opens nothing leaves the browser as it is.
    second->opens = false;
    // The second column was made by the first and got its log, so its selection turns up in the
    // same vector.
    second->selectItem(1);
    EXPECT_EQ(b.getNumColumns(), 2);
    EXPECT_EQ(log.back(), "L1 selected 1");
}

TEST(ColumnBrowserList, SelectingScrollsTheRowOnScreen)
{
    Host host;
    auto& b = host.browser;
    b.openColumn(new LevelColumn(&b, 0, 60));
    auto* c = column(b, 0);
    c->opens = false;
    auto& list = c->getList();
    const int visible = list.getViewport()->getViewHeight();
    ASSERT_EQ(visible, 292);
    // Row 30 ends at 31 * 20 = 620. With 292 px visible the view moves down just far enough, to
    // 620 - 292 = 328.
    c->selectItem(30);
    EXPECT_EQ(list.getViewport()->getViewPositionY(), 31 * 20 - visible) << "its bottom meets the bottom";
    // Row 20 covers 400 to 420, which lies within the visible 328 to 620, so nothing scrolls.
    c->selectItem(20);
    EXPECT_EQ(list.getViewport()->getViewPositionY(), 31 * 20 - visible) << "on screen: the view stays";
    // Row 5 starts at 100, above the visible part, so the view goes up until the row is its first
    // line.
    c->selectItem(5);
    EXPECT_EQ(list.getViewport()->getViewPositionY(), 5 * 20) << "to the top";
}

TEST(ColumnBrowserList, ItemsShowTextIconsBoldAndArrowAndSelection)
{
    Host host;
    auto& b = host.browser;
    b.openColumn(new LevelColumn(&b, 0, 3));
    auto* c = column(b, 0);
    // The list box has components just for rows on screen. Row 1 of 3 is, and the cast checks that
    // it is the column's own item type.
    auto* item = dynamic_cast<ListColumn::ItemComponent*>(c->getList().getComponentForRowNumber(1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getLabel().getText(), "L0.1");
    EXPECT_TRUE(item->opensColumn());
    EXPECT_FALSE(item->isSelected());
    // The text starts at 19 and leaves 13 px on the right for the arrow. The 20 px row less 1 px
    // above and below gives 18.
    EXPECT_EQ(item->getLabel().getBounds(), juce::Rectangle<int>(19, 1, item->getWidth() - 19 - 13, 18));
    bool self = true, children = true;
    // Both start as true so that a false can only come from the item. Clicks have to pass through
    // it for the list box to handle selection and dragging.
    item->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    c->selectItem(1);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getLabel().findColour(juce::Label::textColourId), juce::Colour(0xffffffff));
    const auto image = c->createComponentSnapshot(c->getLocalBounds());
    const auto row = c->getLocalArea(item, item->getLocalBounds());
    // x + 10 is left of the label at 19, so no letter can cover the fill being sampled.
    EXPECT_EQ(image.getPixelAt(row.getX() + 10, row.getCentreY()), juce::Colour(0xffadadad)) << "selection fill";
    guitest::writeSnapshot(*c, "ColumnBrowserListColumn");

    // The same item component comes back for the row: only updated.
    auto* again = c->getList().refreshComponentForRow(1, false, item);
    // The row is still selected in the list, but the item was told false and shows that: it
    // follows the argument and does not ask the list.
    EXPECT_EQ(again, item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getLabel().findColour(juce::Label::textColourId), juce::Colour(0xff000000));
    c->opens = false;
    // A changed flag shows only after an update, which also gives the arrow's 13 px back to the
    // label.
    item->update(1, false);
    EXPECT_FALSE(item->opensColumn());
    EXPECT_EQ(item->getLabel().getBounds().getWidth(), item->getWidth() - 19);
}

TEST(ColumnBrowserList, DoubleClickingTheOnlySelectedRowRenamesIt)
{
    Host host;
    auto& b = host.browser;
    std::vector<juce::String> log;
    b.openColumn(new LevelColumn(&b, 0, 4, &log));
    auto* c = column(b, 0);
    c->opens = false;
    auto& list = c->getList();
    auto* item = dynamic_cast<ListColumn::ItemComponent*>(list.getComponentForRowNumber(2));
    ASSERT_NE(item, nullptr);
    const auto doubleClick = mouseAt(list, 5, 5, 2);

    list.listBoxItemDoubleClicked(2, doubleClick);
    EXPECT_EQ(item->getLabel().getEditor(), nullptr) << "not selected";

    c->selectItem(1);
    // Adds row 2 to the selected row 1, so the double-clicked row is selected but not alone.
    list.flipRowSelection(2);
    ASSERT_EQ(list.getNumSelectedRows(), 2);
    list.listBoxItemDoubleClicked(2, doubleClick);
    EXPECT_EQ(item->getLabel().getEditor(), nullptr) << "one of several selected";

    // Two rows are selected, so this is not the ignored repeat of a sole selection: it brings the
    // selection down to row 2.
    c->selectItem(2);
    list.listBoxItemDoubleClicked(2, doubleClick);
    auto* editor = item->getLabel().getEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());

    // Typed and committed: the column hears the new name.
    editor->focusGained(juce::Component::focusChangedDirectly);
    // Without a window there is no real keyboard focus, so gaining and losing it are called by
    // hand around the typing. The loss is what commits the text.
    editor->setText("Renamed", true);
    editor->focusLost(juce::Component::focusChangedDirectly);
    EXPECT_EQ(log.back(), "L0 renamed 2 Renamed");

    // The list box hands the item to another row while a name is edited:
    // the edit ends for the row it began on.
    list.listBoxItemDoubleClicked(2, doubleClick);
    editor->focusGained(juce::Component::focusChangedDirectly);
    editor->setText("Again", true);
    // The edit must be committed while the item still has index 2. If the index changed first, the
    // new name would go to row 3.
    list.refreshComponentForRow(3, false, item);
    EXPECT_EQ(log.back(), "L0 renamed 2 Again");
    EXPECT_EQ(item->getIndex(), 3);
    EXPECT_EQ(item->getLabel().getText(), "L0.3");
}

//==============================================================================
// Drops

namespace
{
// One point and the drop it should give. The modes are 0 for none, 1 for the column as a whole, 2
// onto the row, 3 before it and 4 after it. The row serves as input and as expected result, with
// -1 for no row.
struct DropCase
{
    bool onItems, onColumn;
    int row, offset; // row -1: below the last row
    int mode;
};
} // namespace

TEST(ColumnBrowserList, DropZonesFollowWhatTheColumnAccepts)
{
    // The offsets sit on both sides of each border in a 20 px row: 4 and 5, 14 and 15 with three
    // zones, 9 and 10 with two.
    const std::vector<DropCase> cases = {
        // all drops allowed: top 5 px before, bottom 5 px after, the rest onto it
        { true, true, 1, 0, 3 },
        { true, true, 1, 4, 3 },
        { true, true, 1, 5, 2 },
        { true, true, 1, 14, 2 },
        { true, true, 1, 15, 4 },
        { true, true, 1, 19, 4 },
        { true, true, -1, 0, 1 },
        // no drops onto items: upper half before, lower half after
        { false, true, 1, 0, 3 },
        { false, true, 1, 9, 3 },
        { false, true, 1, 10, 4 },
        { false, true, 1, 19, 4 },
        { false, true, -1, 0, 1 },
        // nothing below the rows either
        { false, false, -1, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // A new host for each case, so no drop mode or selection carries over.
        Host host;
        auto& b = host.browser;
        b.openColumn(new LevelColumn(&b, 0, 3));
        auto* target = column(b, 0);
        target->opens = false;
        target->dropsOnItems = c.onItems;
        target->dropsOnColumn = c.onColumn;
        target->selectItem(0);
        const auto description = startDrag(*target);
        ASSERT_EQ(description.toString(), "ListColumn");
        // Three rows end at 60 px, so row 3 with offset 10 lies below the last one.
        const auto point = c.row >= 0 ? rowPoint(*target, c.row, c.offset) : rowPoint(*target, 3, 10);
        const juce::DragAndDropTarget::SourceDetails details(description, &target->getList(), point);
        ASSERT_TRUE(target->isInterestedInDragSource(details));
        target->itemDragEnter(details);
        EXPECT_EQ(target->getDropMode(), c.mode) << c.row << " +" << c.offset << " items " << c.onItems;
        EXPECT_EQ(target->getDropRow(), c.row) << c.row << " +" << c.offset;
        target->itemDragExit(details);
        EXPECT_EQ(target->getDropMode(), 0);
        EXPECT_EQ(target->getDropRow(), -1);
    }
}

TEST(ColumnBrowserList, ADropCallsTheOperationOfItsModeThenRefreshesAll)
{
    Host host;
    auto& b = host.browser;
    std::vector<juce::String> log;
    b.openColumn(new LevelColumn(&b, 1, 5, &log));
    auto* source = column(b, 0);
    auto* target = column(b, 1);
    target->opens = false;
    // Row 0 opens a new level-1 column with 4 items in place of the old one, so the pointer and
    // its flag have to be set again.
    source->selectItem(0); // replaces the target column with a fresh level-1 column
    target = column(b, 1);
    target->opens = false;
    log.clear();
    const auto description = startDrag(*source);
    EXPECT_EQ(b.dragSourceColumn, source);

    // The offsets 4, 10 and 17 fall in the zones before, onto and after row 1.
    const std::pair<int, juce::String> drops[] = { { 4, "before 1" }, { 10, "drop on 1" }, { 17, "after 1" } };
    for (const auto& d : drops)
    {
        const int before = target->refreshes;
        const juce::DragAndDropTarget::SourceDetails details(description, &source->getList(),
                                                             rowPoint(*target, 1, d.first));
        target->itemDragEnter(details);
        target->itemDropped(details);
        EXPECT_EQ(log.back(), "L1 " + d.second);
        EXPECT_EQ(target->getDropMode(), 0);
        EXPECT_EQ(target->refreshes, before + 1) << "every column refreshed after a drop";
    }
    // The target has 4 rows, so row 6 is a point below them and the drop goes to the column
    // itself.
    const juce::DragAndDropTarget::SourceDetails below(description, &source->getList(), rowPoint(*target, 6, 3));
    target->itemDragEnter(below);
    target->itemDropped(below);
    EXPECT_EQ(log.back(), "L1 drop column");

    // A column that can take no drop anywhere does nothing but refresh.
    target->dropsOnColumn = false;
    target->dropsOnItems = false;
    log.clear();
    target->itemDragEnter(below);
    EXPECT_EQ(target->getDropMode(), 0);
    target->itemDropped(below);
    EXPECT_TRUE(log.empty());
}

TEST(ColumnBrowserList, HoveringOverAnItemSelectsItOnceAndOpensItsColumn)
{
    Host host;
    auto& b = host.browser;
    std::vector<juce::String> log;
    b.openColumn(new LevelColumn(&b, 1, 5, &log));
    auto* groups = column(b, 0);
    // This already replaces the first level-1 column, so the source is fetched afterwards.
    groups->selectItem(0);
    auto* source = column(b, 1);
    source->opens = false;
    source->selectItem(2);
    log.clear();
    // Has to be on before the hover. The hover replaces the source column, and without a running
    // drag that column would be deleted while the drag details still point to its list.
    b.setDragSimulated(true);
    const auto description = startDrag(*source);

    const juce::DragAndDropTarget::SourceDetails over(description, &source->getList(), rowPoint(*groups, 1, 10));
    groups->itemDragEnter(over);
    EXPECT_EQ(groups->getDropMode(), 2);
    EXPECT_EQ(log, (std::vector<juce::String> { "L0 open 1", "L0 selected 1" }));
    ASSERT_EQ(b.getNumColumns(), 2);
    EXPECT_NE(b.getColumn(1), source) << "a fresh column for the hovered row";
    EXPECT_EQ(b.getKeptColumn(), source) << "the drag's source is kept alive";
    EXPECT_EQ(source->getList().getSelectedRow(0), 2) << "with its selection";
    EXPECT_EQ(source->getParentComponent(), &b.getViewportComponent());

    groups->itemDragMove(over);
    // Two pixels lower is still row 1, so the row counts as already hovered and its column is not
    // opened again.
    groups->itemDragMove(
        juce::DragAndDropTarget::SourceDetails(description, &source->getList(), rowPoint(*groups, 1, 12)));
    EXPECT_EQ(log.size(), 2u) << "not again while the mouse stays on it";

    // The drop in the new column still reads the kept source.
    auto* fresh = column(b, 1);
    fresh->opens = false;
    groups->itemDragExit(over);
    const juce::DragAndDropTarget::SourceDetails into(description, &source->getList(), rowPoint(*fresh, 0, 2));
    // Offset 2 lies in the top 5 px of row 0, hence "before 0" in the log.
    fresh->itemDragEnter(into);
    fresh->itemDropped(into);
    EXPECT_EQ(log.back(), "L1 before 0");
    b.setDragSimulated(false);
    EXPECT_EQ(b.getKeptColumn(), source) << "kept until another source replaces it";

    // Without a running drag a dropped column is deleted at once.
    juce::Component::SafePointer<juce::Component> watched(fresh);
    // The safe pointer turns null when its component is deleted, which shows that the replaced
    // column is gone as soon as the selection returns.
    groups->selectItem(2);
    EXPECT_EQ(watched, nullptr);
}

TEST(ColumnBrowserList, ADragFromAnotherBrowserOrOfAnotherKindIsRefused)
{
    // Each refused drag is wrong in one respect: the browser, the description text or the source
    // component. The last one is right in all three and must be accepted.
    Host one, two;
    one.browser.openColumn(new LevelColumn(&one.browser, 0, 3));
    two.browser.openColumn(new LevelColumn(&two.browser, 0, 3));
    auto* mine = column(one.browser, 0);
    auto* theirs = column(two.browser, 0);
    theirs->selectItem(0);
    const auto description = startDrag(*theirs);
    const juce::DragAndDropTarget::SourceDetails foreign(description, &theirs->getList(), rowPoint(*mine, 0, 10));
    EXPECT_FALSE(mine->isInterestedInDragSource(foreign));
    const juce::DragAndDropTarget::SourceDetails wrongText("Other", &mine->getList(), rowPoint(*mine, 0, 10));
    EXPECT_FALSE(mine->isInterestedInDragSource(wrongText));
    juce::Component stranger;
    const juce::DragAndDropTarget::SourceDetails notAList(description, &stranger, rowPoint(*mine, 0, 10));
    EXPECT_FALSE(mine->isInterestedInDragSource(notAList));
    const juce::DragAndDropTarget::SourceDetails own(description, &mine->getList(), rowPoint(*mine, 0, 10));
    EXPECT_TRUE(mine->isInterestedInDragSource(own));
}

TEST(ColumnBrowserList, DropMarkersArePaintedOnTheTargetRows)
{
    Host host;
    auto& b = host.browser;
    b.openColumn(new LevelColumn(&b, 0, 4));
    auto* c = column(b, 0);
    c->opens = false;
    // With two zones instead of three, offset 2 is in the upper half of row 2 and gives mode 3.
    c->dropsOnItems = false;
    c->selectItem(0);
    const auto description = startDrag(*c);
    c->itemDragEnter(juce::DragAndDropTarget::SourceDetails(description, &c->getList(), rowPoint(*c, 2, 2)));
    ASSERT_EQ(c->getDropMode(), 3);
    const auto image = c->createComponentSnapshot(c->getLocalBounds());
    // The line between rows 1 and 2: at the bottom of row 1 and the top of row 2.
    const int y = c->getLocalPoint(&c->getList(), juce::Point<int>(0, 40)).y;
    // List y 40 is where row 2 begins, at 2 * 20. The colour is checked by range, so the line has
    // to be clearly red but not one exact shade.
    const auto marker = image.getPixelAt(60, y);
    EXPECT_GT(marker.getRed(), 200);
    EXPECT_LT(marker.getGreen(), 120);
    guitest::writeSnapshot(*c, "ColumnBrowserDropMarker");

    // Row 6 of 4 is below the rows, so the marker moves from a line between rows to an outline,
    // checked at the middle of the top edge.
    c->itemDragEnter(juce::DragAndDropTarget::SourceDetails(description, &c->getList(), rowPoint(*c, 6, 2)));
    ASSERT_EQ(c->getDropMode(), 1);
    const auto outlined = c->createComponentSnapshot(c->getLocalBounds());
    EXPECT_EQ(outlined.getPixelAt(c->getWidth() / 2, 0), juce::Colour(0xffff0000)) << "the whole column outlined";
}
