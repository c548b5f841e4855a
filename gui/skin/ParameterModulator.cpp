/*
 * Keeps a list of row components in step with the entries of an attached matrix and lets the user
 * draw per-note scale values. A row edit or a button press changes both sides here, and row and
 * entry share one index, which is why matrix and row calls come in pairs. Scale drawing runs the
 * other way: the mouse writes to the matrix, and its callback fills the values that are painted. A
 * change of the whole matrix, or a newly attached one, rebuilds the rows from scratch and drops
 * the selection.
 */
#include "gui/skin/ParameterModulator.h"

#include "framework/XmlHelpers.h"
#include "gui/toolkit/BuiltInImages.h"
#include "gui/toolkit/DefaultLookAndFeel.h"

#include <cmath>

namespace
{
constexpr int rowHeight = 20;
// One pixel more than a row's height, so neighbouring rows show a thin gap: row 3 starts at y 63
// and ends at 83.
constexpr int rowPitch = 21;
constexpr int boxWidth = 150;
constexpr int rowGap = 2;
constexpr int tableGap = 4;

const juce::Colour graphColour(0xffff8400);
} // namespace

// ---------------------------------------------------------------------------

ParameterModulator::Row::Row(ParameterModulator& editor)
    : amountSlider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox), owner(editor)
{
    // An interval of 0 makes the slider continuous. The value is set silently and the listeners
    // are added last, because the owner finds a changed row by looking it up in its list, and this
    // row is not in that list until its constructor has returned.
    amountSlider.setRange(-1.0, 1.0, 0.0);
    amountSlider.setValue(0.0, juce::dontSendNotification);
    // A new box shows "---" until the product gives it items.
    sourceBox.updateSelection();
    destinationBox.updateSelection();
    for (auto* part : std::initializer_list<juce::Component*> { &sourceBox, &destinationBox, &amountSlider })
    {
        addAndMakeVisible(part);
        // A click on a box or the slider goes to that child, not to the row. Listening to the
        // children brings it to mouseDown as well, so touching any control also selects its row.
        part->addMouseListener(this, false);
    }
    sourceBox.addListener(this);
    destinationBox.addListener(this);
    amountSlider.addListener(this);
}

ParameterModulator::Row::~Row()
{
    // The listeners come off while the three controls still exist; as members they are destroyed
    // only after this body.
    amountSlider.removeListener(this);
    destinationBox.removeListener(this);
    sourceBox.removeListener(this);
    for (auto* part : std::initializer_list<juce::Component*> { &sourceBox, &destinationBox, &amountSlider })
        part->removeMouseListener(this);
}

ParameterModulationMatrix::Entry ParameterModulator::Row::readEntry() const
{
    return { sourceBox.selectedId, destinationBox.selectedId,
             juce::jlimit(-1.0f, 1.0f, static_cast<float>(amountSlider.getValue())) };
}

void ParameterModulator::Row::resized()
{
    sourceBox.setBounds(0, 0, boxWidth, rowHeight);
    destinationBox.setBounds(sourceBox.getRight() + rowGap, 0, boxWidth, rowHeight);
    // The boxes take 0 to 150 and 152 to 302, so the slider starts at 304. In a narrower row its
    // width becomes 0 instead of negative.
    const int sliderLeft = destinationBox.getRight() + rowGap;
    amountSlider.setBounds(sliderLeft, 0, juce::jmax(0, getWidth() - sliderLeft), rowHeight);
}

void ParameterModulator::Row::paint(juce::Graphics& g)
{
    if (highlighted)
        g.fillAll(juce::Colour(0xffadd8e6));
}

void ParameterModulator::Row::mouseDown(const juce::MouseEvent&)
{
    owner.rowClicked(*this);
}

void ParameterModulator::Row::comboBoxChanged(ComboBoxEx*)
{
    owner.rowChanged(*this);
}

void ParameterModulator::Row::sliderValueChanged(juce::Slider*)
{
    owner.rowChanged(*this);
}

// ---------------------------------------------------------------------------

ParameterModulator::Table::Table()
{
    // The false keeps ownership here: the viewed component is a member of this class and must not
    // be deleted by the viewport.
    setViewedComponent(&rows, false);
    // Only vertical scrolling is offered, since layoutRows fits the rows to the visible width.
    setScrollBarsShown(true, false);
}

// ---------------------------------------------------------------------------

ParameterModulator::PitchScaler::PitchScaler(ParameterModulator& editor)
    : background(getBuiltInImage("PitchScalerBackground.png")), keyboard("Keyboard"), owner(editor)
{
    // The size comes from the background image plus the keyboard strip below it. It must be set
    // first, because the keyboard's position and the graph's height are both worked out from
    // getHeight().
    setSize(background.getWidth(), background.getHeight() + keyboardHeight);
    keyboard.setBounds(0, getHeight() - keyboardHeight, juce::jmax(0, background.getWidth() - 1), keyboardHeight);
    keyboard.setMouseEnabled(false);
    keyboard.setColour(MusicKeyboard::keyOutlineColourId, juce::Colour(0xff000000));
    keyboard.setColour(MusicKeyboard::whiteKeyColourId, juce::Colour(0xff5ea5b2));
    keyboard.setColour(MusicKeyboard::blackKeyColourId, juce::Colour(0xff1c4a52));
    keyboard.setColour(MusicKeyboard::whiteKeyDownColourId, juce::Colour(0xffffffff));
    keyboard.setColour(MusicKeyboard::blackKeyDownColourId, juce::Colour(0xffffffff));
    addAndMakeVisible(keyboard);
    // The graph covers the image above the keyboard. Without an image its width is 0, and
    // applyLine then returns before dividing by it.
    graphArea = { 0, 0, juce::jmax(0, background.getWidth() - 1), getHeight() - keyboardHeight };
}

// Sets the scale value of each note that the line from p to q crosses, walking pixel columns from
// left to right. It writes to the matrix only; the drawn values follow when the matrix calls
// scaleValueChanged. Without a matrix, drawing leaves the bars as they are.
void ParameterModulator::PitchScaler::applyLine(juce::Point<int> p, juce::Point<int> q)
{
    if (graphArea.getWidth() <= 0 || graphArea.getHeight() <= 0)
        return;
    // Orders the ends by x so the loop can count upwards. With equal x the second point becomes
    // the start and the slope is 0, so a vertical stroke takes the height of q, which callers pass
    // as the newer position.
    const auto a = p.x < q.x ? p : q;
    const auto b = p.x < q.x ? q : p;
    const float slope = b.x == a.x ? 0.0f : static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
    const auto graphWidth = static_cast<float>(graphArea.getWidth());
    const auto graphHeight = static_cast<float>(graphArea.getHeight());
    int previousNote = -1;
    // Only the columns over the graph can set a note.
    const int from = juce::jmax(a.x, graphArea.getX());
    const int to = juce::jmin(b.x, graphArea.getRight());
    for (int x = from; x <= to; ++x)
    {
        // Counted from the line's own start, not from the clipped column, so a line that begins
        // left of the graph keeps its height where it enters.
        const int k = x - a.x;
        // Scales the column to a note: in a graph 896 wide, column 70 gives 70 / 896 * 128 = 10.
        // The right edge itself would give 128, which the limit turns into 127.
        const int note = juce::jlimit(0, ParameterModulationMatrix::numNotes - 1,
                                      static_cast<int>(static_cast<float>(x - graphArea.getX()) / graphWidth
                                                       * ParameterModulationMatrix::numNotes));
        const float y = static_cast<float>(a.y) + static_cast<float>(k) * slope;
        // The top of the graph is 1 and the bottom 0: in a graph 200 high, y 50 gives 0.75.
        // Heights outside the graph are held at the nearer limit.
        const float value = juce::jlimit(0.0f, 1.0f, 1.0f - (y - static_cast<float>(graphArea.getY())) / graphHeight);
        // Several columns can fall on one note. The first one sets its value and the rest are
        // skipped, so a stroke sends one write per note.
        if (note == previousNote)
            continue;
        previousNote = note;
        if (owner.matrix != nullptr)
            owner.matrix->setScaleValue(note, value);
    }
}

void ParameterModulator::PitchScaler::paint(juce::Graphics& g)
{
    g.drawImageAt(background, 0, 0);
    const int graphHeight = graphArea.getHeight();
    for (int i = 0; i < ParameterModulationMatrix::numNotes; ++i)
    {
        const int x = noteWidth * i;
        // The inverse of the height calculation in applyLine: a value of 0.75 in a graph 200 high
        // puts the bar's top at y 50.
        const int top = static_cast<int>((1.0f - values[static_cast<size_t>(i)]) * static_cast<float>(graphHeight));
        g.setColour(graphColour);
        g.drawHorizontalLine(top, static_cast<float>(x), static_cast<float>(x + noteWidth));
        g.setColour(juce::Colour(0x80ff8400));
        // The bar runs to the bottom of the component, but the keyboard is a child and is painted
        // over its lower part.
        g.fillRect(x, top, noteWidth, getHeight() - top);
    }
    // Once the mouse has left, the last tracked position lies outside the graph, so the crosshair
    // disappears.
    if (graphArea.contains(mousePosition))
    {
        g.setColour(juce::Colour(0x40ff8400));
        g.drawHorizontalLine(mousePosition.y, 0.0f, static_cast<float>(getWidth()));
        g.drawVerticalLine(mousePosition.x, 0.0f, static_cast<float>(getHeight()));
    }
    // Previews the pending straight line from its start point to the mouse, with a ring at both
    // ends.
    if (lineMode)
    {
        g.setColour(juce::Colour(0xbfff0000));
        g.drawLine(juce::Line<int>(lineStart, mousePosition).toFloat(), 2.5f);
        for (auto point : { lineStart, mousePosition })
            g.drawEllipse(juce::Rectangle<float>(5.0f, 5.0f).withCentre(point.toFloat()), 3.0f);
    }
}

void ParameterModulator::PitchScaler::track(const juce::MouseEvent& event)
{
    mousePosition = event.getPosition();
    repaint();
}

void ParameterModulator::PitchScaler::mouseMove(const juce::MouseEvent& event)
{
    track(event);
}

void ParameterModulator::PitchScaler::mouseEnter(const juce::MouseEvent& event)
{
    track(event);
}

void ParameterModulator::PitchScaler::mouseExit(const juce::MouseEvent& event)
{
    track(event);
}

void ParameterModulator::PitchScaler::mouseUp(const juce::MouseEvent& event)
{
    track(event);
}

// Any press sets the note under the mouse. If a start point is pending, the line to it is drawn
// too, before lineMode is replaced. A further right click therefore draws a segment and starts the
// next one from its end, while a left click finishes the chain.
void ParameterModulator::PitchScaler::mouseDown(const juce::MouseEvent& event)
{
    const auto point = event.getPosition();
    applyLine(point, point);
    mousePosition = point;
    if (lineMode)
        applyLine(lineStart, point);
    // A right click sets a start point for the next click's straight line.
    lineMode = event.mods.isRightButtonDown();
    if (lineMode)
        lineStart = point;
    repaint();
}

void ParameterModulator::PitchScaler::mouseDrag(const juce::MouseEvent& event)
{
    // Joins the previous position to the new one, so a fast drag leaves no untouched notes in
    // between. This has to precede track, which overwrites the previous position. While a line is
    // pending, a drag only moves the preview.
    if (!lineMode)
        applyLine(mousePosition, event.getPosition());
    track(event);
}

// ---------------------------------------------------------------------------

ParameterModulator::ParameterModulator(const juce::String& name) : juce::Component(name)
{
    // Created before anything else because resized() uses it without a null check.
    pitchScaler = std::make_unique<PitchScaler>(*this);
    // Both lists follow the order of ButtonIndex, which buttonClicked relies on to tell the
    // buttons apart.
    const char* const names[numButtons] = { "Add Row", "Delete Row", "Move Up", "Move Down", "Settings" };
    const char* const images[numButtons] = { "Add", "Remove", "Up", "Down", "Settings" };
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // Builds a pair of names, such as "ModulatorAdd.png" for the normal look and
        // "ModulatorAddDown.png" for the pressed one.
        const juce::String image = juce::String("Modulator") + images[i];
        buttons[i].reset(
            createImageButton(names[i], getBuiltInImage(image + ".png"), getBuiltInImage(image + "Down.png")));
    }
    for (auto& button : buttons)
        button->addListener(this);
    buttonColumn.isVertical = true;
    buttonColumn.alignment = 0;
    buttonColumn.gap = 0;
    for (auto& button : buttons)
        buttonColumn.addAndMakeVisible(*button);
    // The column needs its final width before the first resized(), which places the table to the
    // right of it.
    buttonColumn.resizeToFitChildren();
    addAndMakeVisible(buttonColumn);
    addAndMakeVisible(table);
    addAndMakeVisible(*pitchScaler);
    table.setVisible(true);
    pitchScaler->setVisible(false);
}

ParameterModulator::~ParameterModulator()
{
    // Detaching comes first, so the matrix cannot call back into an editor whose rows and scaler
    // are being taken apart.
    if (matrix != nullptr)
        matrix->removeListener(this);
    for (auto& button : buttons)
        button->removeListener(this);
    pitchScaler.reset();
    for (auto& button : buttons)
        button.reset();
    rows.clear();
}

void ParameterModulator::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                     BasePluginEditor* editor)
{
    GUIController::loadFromXml(element, parameters, events, editor);
    if (!xml::tagIs(element, "ParameterModulator"))
        return;
    // Defaults handed to readSize by reference.
    int width = 400, height = 200;
    BaseGFXController::readSize(element, width, height);
    BaseGFXController::placeAtPosition(*this, element);
    setSize(width, height);
    repaint();
}

void ParameterModulator::setMatrix(ParameterModulationMatrix* newMatrix)
{
    // Setting the same matrix again does nothing, so the listener is not added twice and the
    // selection survives.
    if (newMatrix == matrix)
        return;
    if (matrix != nullptr)
        matrix->removeListener(this);
    matrix = newMatrix;
    if (matrix != nullptr)
        matrix->addListener(this);
    rebuildRows();
}

void ParameterModulator::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

void ParameterModulator::resized()
{
    buttonColumn.setTopLeftPosition(0, 0);
    const int left = buttonColumn.getRight() + tableGap;
    table.setBounds(left, 0, juce::jmax(0, getWidth() - left), getHeight());
    // The scaler shares the table's corner but keeps the size its image gave it; toggleSettings
    // shows one of the two at a time.
    pitchScaler->setTopLeftPosition(left, 0);
}

void ParameterModulator::buttonClicked(juce::Button* button)
{
    if (button == buttons[addRowButton].get())
        addRow();
    else if (button == buttons[deleteRowButton].get())
        deleteSelectedRow();
    else if (button == buttons[moveUpButton].get())
        moveSelectedRowUp();
    else if (button == buttons[moveDownButton].get())
        moveSelectedRowDown();
    else if (button == buttons[settingsButton].get())
        toggleSettings();
}

// Appends a row that shows the entry, without placing it or telling the row listener. Callers must
// run layoutRows and tellRowListener afterwards.
ParameterModulator::Row* ParameterModulator::createRow(const ParameterModulationMatrix::Entry& entry)
{
    auto* row = rows.add(new Row(*this));
    for (auto [box, id] : { std::pair<ComboBoxEx*, int>(&row->sourceBox, entry.sourceType),
                            std::pair<ComboBoxEx*, int>(&row->destinationBox, entry.destinationIndex) })
        if (box->selectedId != id)
        {
            box->selectedId = id;
            box->updateSelection();
        }
    // Silent, because the value comes from the entry and must not be written back as an edit.
    row->amountSlider.setValue(entry.amount, juce::dontSendNotification);
    table.rows.addAndMakeVisible(row);
    return row;
}

void ParameterModulator::layoutRows()
{
    // The rows scroll: below the table's bottom they are still reached.
    const int height = rowPitch * rows.size();
    // With a table 200 high, 9 rows need 189 and fit, while 10 need 210 and scroll. The rows then
    // give up the scroll bar's width so that it doesn't cover the sliders.
    const bool scrolls = height > table.getHeight();
    const int width = juce::jmax(0, table.getWidth() - (scrolls ? table.getScrollBarThickness() : 0));
    table.rows.setSize(width, height);
    for (int i = 0; i < rows.size(); ++i)
        rows.getUnchecked(i)->setBounds(0, rowPitch * i, width, rowHeight);
}

void ParameterModulator::updateRowHighlights()
{
    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows.getUnchecked(i);
        const bool highlight = i == selectedRow;
        // Repaints just the rows whose state flips, usually the old and the new selection.
        if (row->highlighted != highlight)
        {
            row->highlighted = highlight;
            row->repaint();
        }
    }
}

void ParameterModulator::tellRowListener(Row* row, int index)
{
    if (rowListener != nullptr)
        rowListener->rowUpdated(this, row, index);
}

void ParameterModulator::addRow()
{
    // The entry is read back from the new row, so the matrix receives what the row holds. Both
    // lists grow at the end, which keeps their indices equal.
    auto* row = createRow({ -1, -1, 0.0f });
    if (matrix != nullptr)
        matrix->addEntry(row->readEntry());
    tellRowListener(row, rows.size() - 1);
    layoutRows();
    updateRowHighlights();
}

void ParameterModulator::deleteSelectedRow()
{
    // Also covers no selection, which is -1.
    if (!juce::isPositiveAndBelow(selectedRow, rows.size()))
        return;
    if (matrix != nullptr)
        matrix->removeEntry(selectedRow);
    rows.remove(selectedRow);
    layoutRows();
    // Cleared so that the next row, which slides into this index, isn't selected and a second
    // press deletes nothing.
    selectedRow = -1;
    updateRowHighlights();
}

void ParameterModulator::moveSelectedRow(int delta)
{
    const int target = selectedRow + delta;
    // Row 0 moved up has target -1, and the last row moved down has a target equal to the count;
    // both are ignored.
    if (!juce::isPositiveAndBelow(selectedRow, rows.size()) || !juce::isPositiveAndBelow(target, rows.size()))
        return;
    if (matrix != nullptr)
        matrix->moveEntry(selectedRow, target);
    rows.move(selectedRow, target);
    layoutRows();
    // The selection follows the moved row, so repeated presses carry it further.
    selectedRow = target;
    updateRowHighlights();
    table.repaint();
}

void ParameterModulator::moveSelectedRowUp()
{
    moveSelectedRow(-1);
}

void ParameterModulator::moveSelectedRowDown()
{
    moveSelectedRow(1);
}

void ParameterModulator::toggleSettings()
{
    pitchScalerShown = !pitchScalerShown;
    table.setVisible(!pitchScalerShown);
    pitchScaler->setVisible(pitchScalerShown);
}

void ParameterModulator::rowChanged(Row& row)
{
    const int index = rows.indexOf(&row);
    // Any edit replaces the whole entry, and the matrix is updated before the row listener hears
    // of it.
    if (matrix != nullptr)
        matrix->replaceEntry(index, row.readEntry());
    tellRowListener(&row, index);
}

void ParameterModulator::rowClicked(Row& row)
{
    const int index = rows.indexOf(&row);
    if (index == selectedRow)
        return;
    selectedRow = index;
    updateRowHighlights();
}

void ParameterModulator::rebuildRows()
{
    // Deletes the row components, so row pointers obtained earlier are invalid after this call.
    rows.clear();
    if (matrix != nullptr)
        for (int i = 0; i < matrix->getNumEntries(); ++i)
            createRow(matrix->getEntry(i));
    layoutRows();
    if (selectedRow != -1)
    {
        // The old index might now name a different entry.
        selectedRow = -1;
        updateRowHighlights();
    }
    // Told in a separate pass, so the listener finds all rows created and placed when the first
    // call arrives.
    for (int i = 0; i < rows.size(); ++i)
        tellRowListener(rows.getUnchecked(i), i);
    if (matrix != nullptr)
    {
        for (int note = 0; note < ParameterModulationMatrix::numNotes; ++note)
            pitchScaler->values[static_cast<size_t>(note)] = juce::jlimit(0.0f, 1.0f, matrix->getScaleValue(note));
        pitchScaler->repaint();
    }
}

void ParameterModulator::scaleValueChanged(ParameterModulationMatrix* changed, int note)
{
    // The note indexes the value array directly, so anything outside 0 to 127 has to be stopped
    // here.
    if (changed == nullptr || !juce::isPositiveAndBelow(note, ParameterModulationMatrix::numNotes))
        return;
    pitchScaler->values[static_cast<size_t>(note)] = juce::jlimit(0.0f, 1.0f, changed->getScaleValue(note));
    pitchScaler->repaint();
}

void ParameterModulator::matrixChanged(ParameterModulationMatrix*)
{
    rebuildRows();
}
