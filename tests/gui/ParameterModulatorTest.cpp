/*
 * Drives a ParameterModulator with made-up mouse events, menu choices and button clicks, and
 * checks that its rows, the modulation matrix and the row listener stay in step. An edit in a row
 * goes out to the matrix entry of the same index and to the listener; the other way, the matrix
 * reaches the rows when setMatrix or matrixChanged rebuilds them. Matrix and listener are both
 * optional, so the tests run with neither, with one and with both. Selection comes from a mouse
 * press on a row, and the delete and move buttons depend on it.
 */
#include "gui/skin/ParameterModulator.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Entry = ParameterModulationMatrix::Entry;

// The position is in the given component's own coordinates, and the press point equals the current
// point. The component need not be the one whose handler is called: tests hand a row an event
// aimed at its slider, as happens when a parent listens to its child's mouse.
juce::MouseEvent mouseAt(juce::Component& component, int x, int y, bool right = false)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> point(static_cast<float>(x), static_cast<float>(y));
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), point,
        juce::ModifierKeys(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier),
        juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, point, now, 1,
        false);
}

// What a product does when told of a row: fills the boxes and shows the
// entry's choices.
struct ProductRows : ParameterModulator::RowListener
{
    void rowUpdated(ParameterModulator*, ParameterModulator::Row* row, int rowIndex) override
    {
        updates.push_back(rowIndex);
        // A row is reported again after an edit, so the boxes are filled while still empty;
        // filling them on each call would repeat the items.
        if (row->sourceBox.menu.getNumItems() == 0)
        {
            for (int type = 0; type < ParameterModulationMatrix::numSourceTypes; ++type)
                row->sourceBox.menu.addItem(type, "Source " + juce::String(type));
            for (int destination = 0; destination < 4; ++destination)
                row->destinationBox.menu.addItem(destination, "Destination " + juce::String(destination));
        }
        // Refreshed after filling, because the text for a choice comes from the menu's items.
        row->sourceBox.updateSelection();
        row->destinationBox.updateSelection();
    }
    std::vector<int> updates;
};

// The editor is declared last and so destroyed first, while the matrix, listener, manager and
// look-and-feel it may point to still exist. Each test starts with no matrix and no row listener.
class ModulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.setLookAndFeel(&lookAndFeel);
        // The parsed document is a temporary that lives until the end of this statement, long
        // enough for the load to read it.
        editor.loadFromXml(*juce::XmlDocument::parse("<ParameterModulator><size width='640' height='200'/>"
                                                     "<pos left='3' top='4'/></ParameterModulator>"),
                           manager, events, nullptr);
        editor.setVisible(true);
    }
    void TearDown() override
    {
        editor.setMatrix(nullptr);
        // JUCE expects a look-and-feel to be out of use before it is destroyed, so the editor lets
        // go of it here.
        editor.setLookAndFeel(nullptr);
        testsupport::pumpMessages();
    }

    // triggerClick posts a message instead of acting at once, so without the pump the checks after
    // a click would still see the old state.
    void click(int button)
    {
        editor.getButton(button).triggerClick();
        testsupport::pumpMessages();
    }

    // Copies the entries in order, so that one comparison covers their number, order and content.
    std::vector<Entry> matrixEntries() const
    {
        std::vector<Entry> result;
        for (int i = 0; i < matrix.getNumEntries(); ++i)
            result.push_back(matrix.getEntry(i));
        return result;
    }

    DefaultLookAndFeel lookAndFeel;
    ParameterManager manager;
    NameIdMap events;
    ParameterModulationMatrix matrix;
    ProductRows product;
    ParameterModulator editor { "Modulator" };
};
} // namespace

// GoogleTest finds this by argument-dependent lookup, so it stands outside the anonymous
// namespace, beside the type it prints.
static void PrintTo(const ParameterModulationMatrix::Entry& e, std::ostream* os)
{
    *os << "{" << e.sourceType << ", " << e.destinationIndex << ", " << e.amount << "}";
}

TEST_F(ModulatorTest, WithoutCollaboratorsRowsAreAddedAndTheOtherButtonsWaitForASelection)
{
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(3, 4, 640, 200));
    const char* const names[] = { "Add Row", "Delete Row", "Move Up", "Move Down", "Settings" };
    for (int i = 0; i < ParameterModulator::numButtons; ++i)
    {
        EXPECT_EQ(editor.getButton(i).getName(), names[i]);
        EXPECT_EQ(editor.getButton(i).getBounds(), juce::Rectangle<int>(0, 21 * i, 21, 21)) << i;
    }
    // The table takes what is left of the editor beside the buttons: 640 - 25 = 615 pixels.
    EXPECT_EQ(editor.getTable().getBounds(), juce::Rectangle<int>(25, 0, 615, 200));
    // The width is 128 notes of 7 pixels plus one, 897; the height is a 200 pixel graph over a 56
    // pixel keyboard. Both exceed the editor's space, which the scaler's bounds ignore.
    EXPECT_EQ(editor.getPitchScaler().getBounds(), juce::Rectangle<int>(25, 0, 897, 256));
    EXPECT_FALSE(editor.getPitchScaler().isVisible());

    click(ParameterModulator::addRowButton);
    ASSERT_EQ(editor.getNumRows(), 1);
    auto* row = editor.getRow(0);
    EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(0, 0, 615, 20));
    EXPECT_EQ(row->sourceBox.getText(), "---");
    EXPECT_EQ(row->destinationBox.getText(), "---");
    EXPECT_EQ(row->amountSlider.getValue(), 0.0);
    EXPECT_EQ(row->destinationBox.getBounds(), juce::Rectangle<int>(152, 0, 150, 20));
    // Two pixels separate the parts of a row: the destination box ends at 152 + 150 = 302, the
    // slider starts at 304 and fills the remaining 311 of 615.
    EXPECT_EQ(row->amountSlider.getBounds(), juce::Rectangle<int>(304, 0, 311, 20));

    // Nothing selected: delete and moves do nothing; a rebuild without a
    // matrix leaves no row; drawing sets nothing.
    for (int button :
         { ParameterModulator::deleteRowButton, ParameterModulator::moveUpButton, ParameterModulator::moveDownButton })
        click(button);
    EXPECT_EQ(editor.getNumRows(), 1);
    // The row is now selected, but as the sole row it has nowhere to move, so the move leaves it
    // and the delete removes it.
    row->mouseDown(mouseAt(row->amountSlider, 5, 5));
    click(ParameterModulator::moveDownButton);
    click(ParameterModulator::deleteRowButton);
    EXPECT_EQ(editor.getNumRows(), 0);
    auto& scaler = editor.getPitchScaler();
    scaler.mouseDown(mouseAt(scaler, 10, 10));
    scaler.mouseDrag(mouseAt(scaler, 300, 100));
    EXPECT_EQ(scaler.values[0], 0.0f);
    click(ParameterModulator::addRowButton);
    // The row made without a matrix has no entry behind it, so a rebuild from a null matrix drops
    // it.
    editor.matrixChanged(nullptr);
    EXPECT_EQ(editor.getNumRows(), 0);
}

TEST_F(ModulatorTest, EditsAndMovesWithOneCollaboratorMissingSkipIt)
{
    for (const bool withMatrix : { true, false })
    {
        SCOPED_TRACE(withMatrix ? "matrix, no row listener" : "row listener, no matrix");
        // Lives for one pass, so the editor has to be told to forget it before the pass ends.
        ProductRows rows;
        editor.setMatrix(withMatrix ? &matrix : nullptr);
        editor.setRowListener(withMatrix ? nullptr : &rows);
        click(ParameterModulator::addRowButton);
        click(ParameterModulator::addRowButton);
        ASSERT_EQ(editor.getNumRows(), 2);

        auto* row = editor.getRow(1);
        row->sourceBox.menu.itemChosen(2, true);
        row->destinationBox.menu.itemChosen(1, true);
        row->amountSlider.setValue(0.25, juce::sendNotificationSync);
        row->mouseDown(mouseAt(row->amountSlider, 3, 3));
        click(ParameterModulator::moveUpButton);
        // Moving carries the Row object itself to the new index, so pointers to a row stay good
        // across a move, and the selection goes with it.
        EXPECT_EQ(editor.getRow(0), row);
        EXPECT_EQ(editor.getSelectedRow(), 0);
        // With a matrix, the edited entry has changed places with the blank one. Without it, the
        // listener saw 0 and 1 for the added rows and then 1 for each of the three edits;
        // selecting and moving reported nothing.
        if (withMatrix)
            EXPECT_EQ(matrixEntries(), (std::vector<Entry> { Entry { 2, 1, 0.25f }, Entry { -1, -1, 0.0f } }));
        else
            EXPECT_EQ(rows.updates, (std::vector<int> { 0, 1, 1, 1, 1 }));

        click(ParameterModulator::deleteRowButton);
        EXPECT_EQ(editor.getNumRows(), 1);
        click(ParameterModulator::deleteRowButton); // nothing selected any more
        EXPECT_EQ(editor.getNumRows(), 1);
        // Deleting cleared the selection, so the remaining row has to be pressed before it can be
        // deleted too.
        editor.getRow(0)->mouseDown(mouseAt(*editor.getRow(0), 1, 1));
        click(ParameterModulator::deleteRowButton);
        EXPECT_EQ(editor.getNumRows(), 0);
        editor.setRowListener(nullptr);
        editor.setMatrix(nullptr);
    }
    // In the first pass each deleted row took its entry along; the second pass had no matrix to
    // write to.
    EXPECT_EQ(matrix.getNumEntries(), 0);
}

TEST_F(ModulatorTest, RowsFollowTheMatrixWhenAddedEditedMovedAndDeleted)
{
    editor.setMatrix(&matrix);
    editor.setRowListener(&product);
    for (int i = 0; i < 3; ++i)
        click(ParameterModulator::addRowButton);
    // An index of -1 stands for nothing chosen, which the boxes show as dashes.
    EXPECT_EQ(matrixEntries(), (std::vector<Entry>(3, Entry { -1, -1, 0.0f })));
    EXPECT_EQ(product.updates, (std::vector<int> { 0, 1, 2 }));
    // Rows are 20 pixels high and placed 21 apart, so the third starts at 2 * 21 = 42.
    EXPECT_EQ(editor.getRow(2)->getY(), 42);

    // Choices and the slider write the row's entry into the matrix.
    auto* row = editor.getRow(1);
    row->sourceBox.menu.itemChosen(2, true);
    row->destinationBox.menu.itemChosen(3, true);
    row->amountSlider.setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(matrix.getEntry(1), (Entry { 2, 3, 0.5f }));
    EXPECT_EQ(row->sourceBox.getText(), "Source 2");
    EXPECT_EQ(product.updates, (std::vector<int> { 0, 1, 2, 1, 1, 1 }));

    // A click into a row's slider selects it and paints it light blue.
    editor.getRow(2)->mouseDown(mouseAt(editor.getRow(2)->amountSlider, 3, 3));
    EXPECT_EQ(editor.getSelectedRow(), 2);
    EXPECT_TRUE(editor.getRow(2)->highlighted);
    const auto picture = editor.createComponentSnapshot(editor.getLocalBounds(), false);
    // x = 303 in the table falls in the gap between the destination box, which ends at 302, and
    // the slider, which starts at 304, so the row's own background shows. The y values are near
    // the middle of rows 2 and 1.
    EXPECT_EQ(picture.getPixelAt(25 + 303, 42 + 10), juce::Colour(0xffadd8e6));
    EXPECT_EQ(picture.getPixelAt(25 + 303, 21 + 10), juce::Colour(0xff000000));

    click(ParameterModulator::moveDownButton); // the last row: nothing
    EXPECT_EQ(editor.getSelectedRow(), 2);
    // The selected row goes from 2 to 1 to 0. The first step pushes the edited row from 1 down to
    // 2, and its entry follows.
    click(ParameterModulator::moveUpButton);
    click(ParameterModulator::moveUpButton);
    click(ParameterModulator::moveUpButton); // the first row: nothing
    EXPECT_EQ(editor.getSelectedRow(), 0);
    EXPECT_TRUE(editor.getRow(0)->highlighted);
    EXPECT_FALSE(editor.getRow(2)->highlighted);
    EXPECT_EQ(editor.getRow(2), row) << "the edited row moved down";
    EXPECT_EQ(matrix.getEntry(2), (Entry { 2, 3, 0.5f }));

    // The selected row is deleted with its entry.
    editor.getRow(2)->mouseDown(mouseAt(*editor.getRow(2), 1, 1));
    click(ParameterModulator::deleteRowButton);
    EXPECT_EQ(editor.getNumRows(), 2);
    EXPECT_EQ(matrixEntries(), (std::vector<Entry>(2, Entry { -1, -1, 0.0f })));
    EXPECT_EQ(editor.getSelectedRow(), -1);

    // Rows below the table's bottom are reached by scrolling.
    for (int i = 0; i < 10; ++i)
        click(ParameterModulator::addRowButton);
    // Two rows were left and ten were added: 12 * 21 = 252 pixels, more than the table's 200.
    EXPECT_EQ(editor.getTable().getViewedComponent()->getHeight(), 12 * 21);
    EXPECT_TRUE(editor.getTable().getVerticalScrollBar().isVisible());
    editor.getRow(4)->mouseDown(mouseAt(*editor.getRow(4), 1, 1));
    guitest::writeSnapshot(editor, "parameter-modulator-rows");
}

TEST_F(ModulatorTest, AMatrixChangeRebuildsRowsAndScaleFromTheMatrix)
{
    editor.setRowListener(&product);
    matrix.addEntry({ 1, 2, -0.25f });
    matrix.addEntry({ 8, 0, 1.0f });
    matrix.setScaleValue(64, 0.5f);
    // The entries were added beforehand, so setMatrix itself has to build the rows.
    editor.setMatrix(&matrix);
    ASSERT_EQ(editor.getNumRows(), 2);
    EXPECT_EQ(editor.getRow(1)->sourceBox.getText(), "Source 8");
    EXPECT_EQ(editor.getRow(0)->amountSlider.getValue(), -0.25);
    EXPECT_EQ(editor.getPitchScaler().values[64], 0.5f);
    // A note whose scale was not set reads 1 from the matrix, whereas the scaler holds 0 while it
    // has no matrix.
    EXPECT_EQ(editor.getPitchScaler().values[0], 1.0f);

    // Single changes are not mirrored; the owner's matrixChanged brings the
    // rows back in line.
    matrix.addEntry({ 0, 1, 0.0f });
    EXPECT_EQ(editor.getNumRows(), 2);
    // Selected first, so that the checks below show a rebuild clearing the selection.
    editor.getRow(0)->mouseDown(mouseAt(*editor.getRow(0), 1, 1));
    // Cleared so that just the reports of the rebuild are counted, one per row in order.
    product.updates.clear();
    editor.matrixChanged(&matrix);
    EXPECT_EQ(editor.getNumRows(), 3);
    EXPECT_EQ(editor.getSelectedRow(), -1);
    EXPECT_FALSE(editor.getRow(0)->highlighted);
    EXPECT_EQ(product.updates, (std::vector<int> { 0, 1, 2 }));
}

TEST_F(ModulatorTest, ThePitchScalerDrawsStraightLinesBetweenClicks)
{
    editor.setMatrix(&matrix);
    click(ParameterModulator::settingsButton);
    EXPECT_TRUE(editor.getPitchScaler().isVisible());
    EXPECT_FALSE(editor.getTable().isVisible());
    auto& scaler = editor.getPitchScaler();
    EXPECT_EQ(scaler.keyboard.getBounds(), juce::Rectangle<int>(0, 200, 896, 56));
    EXPECT_FALSE(scaler.keyboard.isMouseEnabled());

    // A right click at the graph's left edge, a left click at its right edge.
    scaler.mouseDown(mouseAt(scaler, 0, 150, true));
    // The right click fixes the line's start and turns line mode on; the next left click draws to
    // its own point and ends it.
    EXPECT_TRUE(scaler.lineMode);
    scaler.mouseDown(mouseAt(scaler, 896, 50));
    EXPECT_FALSE(scaler.lineMode);
    // Height maps to value as (200 - y) / 200, so the line runs from 0.25 at x = 0 to 0.75 at x =
    // 896. Note 64 begins at x = 448, halfway, and gets 0.25 + 64 / 256 = 0.5.
    for (int note = 0; note < ParameterModulationMatrix::numNotes; ++note)
    {
        // Each note takes the line's value at its leftmost pixel, 7 * note.
        const float expected = 0.25f + static_cast<float>(note) / 256.0f;
        ASSERT_NEAR(matrix.getScaleValue(note), expected, 1e-4f) << note;
        ASSERT_EQ(scaler.values[static_cast<size_t>(note)], matrix.getScaleValue(note)) << note;
    }

    // Freehand: a drag sets the notes it crosses; outside the graph nothing.
    scaler.mouseDown(mouseAt(scaler, 300, 0));
    // 300 / 7 lands in note 42 and 320 / 7 in note 45. Note 44 gets no event of its own, so it
    // shows that the notes between two positions are set as well. The top edge, y = 0, gives 1.
    scaler.mouseDrag(mouseAt(scaler, 320, 0));
    EXPECT_EQ(matrix.getScaleValue(44), 1.0f);
    EXPECT_EQ(matrix.getScaleValue(45), 1.0f);
    scaler.mouseDown(mouseAt(scaler, 897 + 40, 100));
    scaler.mouseDown(mouseAt(scaler, -40, 100));
    // A click at y = 100 would have written 0.5; the last note still has the line's value of about
    // 0.746.
    EXPECT_NEAR(matrix.getScaleValue(127), 0.25f + 127.0f / 256.0f, 1e-4f);

    // A chain: a right click at the middle line, the mouse moved on.
    scaler.mouseDown(mouseAt(scaler, 420, 100, true));
    scaler.mouseMove(mouseAt(scaler, 700, 160));
    guitest::writeSnapshot(scaler, "parameter-modulator-pitch-scaler");

    click(ParameterModulator::settingsButton);
    EXPECT_FALSE(editor.getPitchScaler().isVisible());
    EXPECT_TRUE(editor.getTable().isVisible());
}
