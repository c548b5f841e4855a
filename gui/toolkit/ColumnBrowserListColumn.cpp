/*
 * Puts a list box into a browser column and turns what happens in it into browser actions.
 * Selecting a row or clicking the background asks the column for a follow-on column and hands it
 * to the browser's openColumn, which may delete columns, so the list's callbacks watch themselves
 * through a SafePointer. A drag over the column is resolved into a drop mode and a row; the column
 * draws the whole-column case, the item components draw the others, and itemDropped acts on the
 * same pair.
 */
#include "gui/toolkit/ColumnBrowserListColumn.h"

#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/ToolkitFonts.h"

namespace
{
constexpr juce::uint32 columnDropOutlineArgb = 0xffff0000;
constexpr juce::uint32 dropMarkerArgb = 0xbfff0000;
constexpr juce::uint32 arrowFillArgb = 0xffffffff;
constexpr juce::uint32 arrowOutlineArgb = 0xff646464;
constexpr int dragRepeatMs = 25;
constexpr int itemFontHeight = 13;
// The space an item leaves for the list's vertical scroll bar.
constexpr int scrollBarMargin = 3;
} // namespace

//==============================================================================
ColumnBrowser::ListColumn::ListColumn(ColumnBrowser* owner) : Column(owner)
{
    list = std::make_unique<List>(this);
    list->setTopLeftPosition(listInset, listInset);
    addAndMakeVisible(*list);
}

ColumnBrowser::ListColumn::~ListColumn()
{
    // The list lets go of its model while its rows can still reach it
    // through this column.
    list->setModel(nullptr);
    list.reset();
}

const juce::Image& ColumnBrowser::ListColumn::getItemIcon(int, bool)
{
    // The function returns a reference, so the empty image has to outlive the call.
    static const juce::Image none;
    return none;
}

void ColumnBrowser::ListColumn::refresh()
{
    list->updateContent();
    list->repaint();
}

void ColumnBrowser::ListColumn::selectItem(int index)
{
    // The library's rules: the only selected row again tells nobody; a row
    // outside the list deselects every row.
    list->selectRow(index, true, true);
    // The first true above told selectRow not to scroll, so an existing row is brought into view
    // here, moving the list no further than needed.
    if (index >= 0 && index < list->getNumRows())
        list->scrollToEnsureRowIsOnscreen(index);
}

void ColumnBrowser::ListColumn::startRenamingItem(int index)
{
    if (index < 0 || index >= getNumItems())
        return;
    // The list has components only for rows on screen, so a row scrolled out of view gives null
    // and no edit starts. The index test makes sure the component still stands for this row.
    auto* item = dynamic_cast<ItemComponent*>(list->getComponentForRowNumber(index));
    if (item != nullptr && item->getIndex() == index && canRenameItem(index))
        item->getLabel().showEditor();
}

void ColumnBrowser::ListColumn::resized()
{
    // The inset is taken off both sides of the body, which already leaves out the grip. jmax keeps
    // a very small column from producing a negative size.
    list->setBounds(listInset, listInset, juce::jmax(0, getBodyWidth() - 2 * listInset),
                    juce::jmax(0, getHeight() - 2 * listInset));
}

void ColumnBrowser::ListColumn::paint(juce::Graphics& g)
{
    Column::paint(g);
    if (dropMode == dropOnColumnMode)
    {
        g.setColour(juce::Colour(columnDropOutlineArgb));
        drawRoundedRect(g, getLocalBounds(), 4.0f, 1.0f);
    }
}

ColumnBrowser::ListColumn* ColumnBrowser::ListColumn::getSourceColumn(const SourceDetails& details)
{
    // The drag holds its source weakly: once that list is deleted the pointer is null, the cast
    // gives null and the drag counts as foreign.
    auto* sourceList = dynamic_cast<List*>(details.sourceComponent.get());
    return sourceList != nullptr ? sourceList->getColumn() : nullptr;
}

bool ColumnBrowser::ListColumn::isInterestedInDragSource(const SourceDetails& details)
{
    // Accepts drags that a list column of this same browser started, so items cannot be carried
    // into another browser's columns.
    auto* source = getSourceColumn(details);
    return source != nullptr && details.description.isString() && details.description.toString() == dragDescription
           && source->getBrowser() == browser;
}

void ColumnBrowser::ListColumn::itemDragEnter(const SourceDetails& details)
{
    updateDropTarget(details);
    // Drag moves keep coming while the mouse rests, and with them the scrolling.
    juce::Desktop::getInstance().beginDragAutoRepeat(dragRepeatMs);
}

void ColumnBrowser::ListColumn::itemDragMove(const SourceDetails& details)
{
    updateDropTarget(details);
}

void ColumnBrowser::ListColumn::itemDragExit(const SourceDetails&)
{
    dropRow = -1;
    dropMode = dropNone;
    repaint();
}

void ColumnBrowser::ListColumn::itemDropped(const SourceDetails& details)
{
    auto* source = getSourceColumn(details);
    // The target and the browser are copied first because a drop handler may change the hierarchy
    // and delete this column. The browser is refreshed afterwards even if the column is gone.
    const int mode = dropMode;
    const int row = dropRow;
    const juce::Component::SafePointer<ListColumn> self(this);
    auto* owner = browser;
    switch (mode)
    {
        case dropOnColumnMode: dropOnColumn(source); break;
        case dropOnItemMode: dropOnItem(source, row); break;
        case dropBeforeMode: insertBefore(source, row); break;
        case dropAfterMode: insertAfter(source, row); break;
        default: break;
    }
    if (self != nullptr)
    {
        self->dropRow = -1;
        self->dropMode = dropNone;
        self->repaint();
    }
    if (owner != nullptr)
        owner->refreshColumns();
}

void ColumnBrowser::ListColumn::updateDropTarget(const SourceDetails& details)
{
    const auto position = list->getLocalPoint(this, details.localPosition);
    // Over the column's rim the last target stays in force, so the marker does not flicker there.
    if (!list->getLocalBounds().contains(position))
        return;

    const int row = list->getRowContainingPosition(position.x, position.y);
    // The distance from the row's top edge, with scrolling taken into account; it decides between
    // before, on and after.
    const int offset = row != -1 ? position.y - list->getRowPosition(row, true).getY() : 0;
    auto* source = getSourceColumn(details);

    int mode = dropNone;
    if (row != -1 && canDropOnItem(source, row))
    {
        // If rows were 20 high and insertZone 5, offsets 0 to 4 would insert before, 15 to 19
        // after, and 5 to 14 drop on the item. Where an insertion is refused, the item takes the
        // drop.
        if (offset < insertZone && canInsertBefore(source, row))
            mode = dropBeforeMode;
        else if (offset >= rowHeight - insertZone && canInsertAfter(source, row))
            mode = dropAfterMode;
        else
            mode = dropOnItemMode;
    }
    else if (row != -1)
    {
        // The row itself takes no drop, so its halves stand for before and after. If inserting
        // before is refused, the upper half also tries after, then the column as a whole, and
        // otherwise the mode stays dropNone.
        if (offset < rowHeight / 2 && canInsertBefore(source, row))
            mode = dropBeforeMode;
        else if (canInsertAfter(source, row))
            mode = dropAfterMode;
        else if (canDropOnColumn(source))
            mode = dropOnColumnMode;
    }
    else if (canDropOnColumn(source))
    {
        mode = dropOnColumnMode;
    }

    const juce::Component::SafePointer<ListColumn> self(this);
    // Moves repeat while the mouse rests, so without this test the hovered item would be selected
    // again at each repeat.
    if (mode != dropMode || row != dropRow)
    {
        dropMode = mode;
        dropRow = row;
        // Hovering over an item selects it, and opens its column while the
        // drag goes on.
        if (mode == dropOnItemMode)
            selectItem(row);
        // Selecting leads to openColumn, which deletes columns the new one cannot follow. If this
        // column was among them, neither its members nor its list may be touched.
        if (self == nullptr)
            return;
        // Redraws the rows as well, which show the insertion lines and the item frame.
        repaint();
    }
    // Outside the test above on purpose of the repeats: resting within half a row of an edge keeps
    // the list scrolling, by at most one row height a step.
    list->getViewport()->autoScroll(position.x, position.y, rowHeight / 2, rowHeight);
}

//==============================================================================
ColumnBrowser::ListColumn::List::List(ListColumn* owner) : juce::ListBox({}, nullptr), column(owner)
{
    // The list is its own model. The base is built with a null model, and this sets it once the
    // model part exists.
    setModel(this);
    setMultipleSelectionEnabled(true);
    setRowHeight(ListColumn::rowHeight);
    getViewport()->setSingleStepSizes(ListColumn::rowHeight, ListColumn::rowHeight);
    updateContent();
    takeBackgroundColour();
}

ColumnBrowser::ListColumn::List::~List()
{
    // Detaches the model before the base destructors run, when calls would no longer reach this
    // class.
    setModel(nullptr);
}

void ColumnBrowser::ListColumn::List::takeBackgroundColour()
{
    // The colour is copied into the list, so it has to be taken again after each look-and-feel
    // change. Other look-and-feels may not define the column colour and are left alone.
    if (dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()) != nullptr)
        setColour(juce::ListBox::backgroundColourId, findColour(ColumnBrowser::columnColourId));
}

void ColumnBrowser::ListColumn::List::lookAndFeelChanged()
{
    juce::ListBox::lookAndFeelChanged();
    takeBackgroundColour();
}

int ColumnBrowser::ListColumn::List::getNumRows()
{
    return column != nullptr ? column->getNumItems() : 0;
}

juce::Component* ColumnBrowser::ListColumn::List::refreshComponentForRow(int row, bool isSelected,
                                                                         juce::Component* existing)
{
    // The list box passes ownership of the existing component in and takes back what is returned.
    // An item component is reused for the new row, which keeps scrolling from creating new ones.
    if (auto* item = dynamic_cast<ItemComponent*>(existing))
    {
        item->update(row, isSelected);
        return item;
    }
    if (existing != nullptr)
        return existing;
    return new ItemComponent(column, row, isSelected);
}

void ColumnBrowser::ListColumn::List::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    // With several rows selected a double click starts no rename, since it would be unclear which
    // item is meant.
    if (getNumSelectedRows() == 1 && isRowSelected(row))
        column->startRenamingItem(row);
}

void ColumnBrowser::ListColumn::List::backgroundClicked(const juce::MouseEvent&)
{
    const juce::Component::SafePointer<List> self(this);
    // A null column leaves the row of columns as it is. Otherwise this list may be deleted during
    // the call, and again during the column's own backgroundClicked, hence the two tests.
    if (auto* owner = column->getBrowser())
        owner->openColumn(column->createColumnForBackground());
    if (self == nullptr)
        return;
    column->backgroundClicked();
    if (self != nullptr)
        column->refresh();
}

void ColumnBrowser::ListColumn::List::selectedRowsChanged(int lastRowSelected)
{
    // Clearing the selection reports -1; nothing is opened then, and the columns further right
    // stay.
    if (lastRowSelected < 0 || lastRowSelected >= column->getNumItems())
        return;
    const juce::Component::SafePointer<List> self(this);
    if (auto* owner = column->getBrowser())
        owner->openColumn(column->createColumnForItem(lastRowSelected));
    if (self != nullptr)
        column->itemSelected(lastRowSelected);
}

juce::var ColumnBrowser::ListColumn::List::getDragSourceDescription(const juce::SparseSet<int>&)
{
    // An empty var tells the list box not to start a drag.
    if (!column->canDragItems())
        return {};
    // Noted before the drag begins, because openColumn compares against it to keep the source
    // column alive until the drop.
    if (auto* owner = column->getBrowser())
        owner->dragSourceColumn = column;
    return juce::String(dragDescription);
}

//==============================================================================
ColumnBrowser::ListColumn::ItemComponent::ItemComponent(ListColumn* owner, int newIndex, bool isSelected)
    : column(owner)
{
    label.setFont(toolkitfonts::plain((float) itemFontHeight));
    label.addListener(this);
    addAndMakeVisible(label);
    // Clicks, double clicks and drags all reach the list box.
    setInterceptsMouseClicks(false, false);
    // Runs last, since it fills the label and may lay it out.
    update(newIndex, isSelected);
}

ColumnBrowser::ListColumn::ItemComponent::~ItemComponent() = default;

bool ColumnBrowser::ListColumn::ItemComponent::scrollBarShown() const
{
    return column != nullptr && column->getList().getVerticalScrollBar().isVisible();
}

void ColumnBrowser::ListColumn::ItemComponent::update(int newIndex, bool nowSelected)
{
    // The list box hands this component to another row (a scroll while a
    // name is edited): the edit ends first, for the row it began on.
    if (newIndex != index)
        if (auto* editor = label.getEditor())
            if (editor->isVisible())
                editor->focusLost(juce::Component::focusChangedDirectly);
    // Set only after the edit has ended, because modalTextCommitted reports a rename under this
    // index. Set earlier, the new name would go to the wrong row.
    index = newIndex;
    label.setText(column->getItemText(index));
    // Copies of an Image share their pixels, and the comparisons below test for the same pixel
    // data rather than equal contents. An icon decoded anew on each call would repaint each time.
    const juce::Image normal = column->getItemIcon(index, false);
    const juce::Image whenSelected = column->getItemIcon(index, true);
    const bool opensNow = column->itemOpensColumn(index);

    if (nowSelected != selected)
    {
        selected = nowSelected;
        label.setColour(juce::Label::textColourId, juce::Colour(selected ? 0xffffffff : 0xff000000));
        label.repaint();
        repaint();
    }
    if (normal != icon)
    {
        icon = normal;
        if (!selected)
            repaint();
    }
    if (whenSelected != selectedIcon)
    {
        selectedIcon = whenSelected;
        if (selected)
            repaint();
    }
    // Opening items are bold and give up space for the arrow, so a change needs both a new font
    // and a new layout.
    if (opensNow != opens)
    {
        opens = opensNow;
        const float height = label.getFont().getHeight();
        label.setFont(opens ? toolkitfonts::bold(height) : toolkitfonts::plain(height));
        // From the constructor this is the item's own resized(), as meant.
        // NOLINTNEXTLINE(clang-analyzer-optin.cplusplus.VirtualCall)
        resized();
    }
}

void ColumnBrowser::ListColumn::ItemComponent::resized()
{
    // One pixel stays free above and below, matching the selection's rounded box in paint().
    auto area = juce::Rectangle<int>(0, 1, juce::jmax(0, getWidth()), juce::jmax(0, getHeight() - 2));
    area.removeFromLeft(iconSpace);
    if (opens)
        area.removeFromRight(arrowSpace);
    if (scrollBarShown())
        area.removeFromRight(scrollBarMargin);
    label.setBounds(area);
    repaint();
}

void ColumnBrowser::ListColumn::ItemComponent::paint(juce::Graphics& g)
{
    const int w = getWidth() - (scrollBarShown() ? scrollBarMargin : 0);
    const int h = getHeight();
    if (selected)
    {
        g.setColour(findColour(ColumnBrowser::selectedItemColourId));
        fillRoundedRect(g, { 0, 1, w, h - 2 }, 4.0f);
    }
    if (opens)
    {
        juce::Path arrow;
        arrow.addTriangle(0.0f, 0.5f, 7.0f, 3.5f, 0.0f, 6.5f);
        // The tip lies 7 to the right of the base, so with w at 190 the arrow spans 178 to 185 and
        // leaves 5 pixels at the edge.
        arrow.applyTransform(juce::AffineTransform::translation((float) (w - 12), 7.0f));
        g.setColour(juce::Colour(arrowFillArgb));
        g.fillPath(arrow);
        g.setColour(juce::Colour(arrowOutlineArgb));
        g.strokePath(arrow, juce::PathStrokeType(1.0f));
    }
    if (column != nullptr && column->getDropRow() != -1)
    {
        const int r = column->getDropRow();
        const int mode = column->getDropMode();
        g.setColour(juce::Colour(dropMarkerArgb));
        if (mode == dropOnItemMode && r == index)
            drawRoundedRect(g, { 0, 0, w, h - 1 }, 4.0f, 2.0f);
        // An insertion line lies between two rows, and each neighbour draws its half. Before row 4
        // and after row 3 look the same: item 3 draws at its bottom and item 4 at its top.
        const bool lineAtBottom = (mode == dropBeforeMode && index == r - 1) || (mode == dropAfterMode && index == r);
        const bool lineAtTop = (mode == dropBeforeMode && index == r) || (mode == dropAfterMode && index == r + 1);
        if (lineAtBottom)
            g.drawHorizontalLine(h - 1, 0.0f, (float) w);
        if (lineAtTop)
            g.drawHorizontalLine(0, 0.0f, (float) w);
    }
    // Drawn last, so the icon lies over the selection box and the drop marker.
    const auto& image = selected ? selectedIcon : icon;
    if (image.isValid())
        g.drawImageAt(image, 1, 1);
}

void ColumnBrowser::ListColumn::ItemComponent::modalTextCommitted(ModalTextEditor* editor)
{
    // The label follows the keys through messages; a commit may come first.
    if (editor != nullptr)
        label.setText(editor->getText());
    // The label is read after the update above, so the column receives what the editor held;
    // without an editor it gets the label's current text.
    if (column != nullptr)
        column->itemRenamed(index, label.getText());
}
