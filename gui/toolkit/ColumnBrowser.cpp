#include "gui/toolkit/ColumnBrowser.h"

#include "gui/toolkit/ColumnBrowserListColumn.h"
#include "gui/toolkit/DefaultLookAndFeel.h"

#include <vector>

namespace
{
constexpr float columnCornerSize = 6.0f;
constexpr int gripLineLength = 13;
// Below a horizontal scroll bar the columns leave a little air.
constexpr int scrollBarGap = 4;
} // namespace

ColumnBrowser::ColumnBrowser() : juce::Viewport(juce::String())
{
    viewportComponent = std::make_unique<ViewportComponent>();
    viewportComponent->setSize(0, 0);
    setViewedComponent(viewportComponent.get(), false);
    setColour(juce::TextEditor::highlightColourId, juce::Colour(0xffd3d3d3));
    setScrollBarThickness(getLookAndFeel().getDefaultScrollbarWidth());
    // Every column is as high as the view (the height rule), so only the
    // row of columns ever scrolls, sideways.
    setScrollBarsShown(false, true);
}

ColumnBrowser::~ColumnBrowser()
{
    deleteAllColumns();
    keptColumn.reset();
    setViewedComponent(nullptr, false);
    viewportComponent.reset();
}

void ColumnBrowser::deleteAllColumns()
{
    while (!columns.isEmpty())
        columns.removeLast();
    columns.clear();
}

void ColumnBrowser::insertColumn(Column* column, int index)
{
    if (column == nullptr)
        return;
    column->setSize(column->getDefaultWidth(), viewportComponent->getHeight());
    viewportComponent->addAndMakeVisible(column);
    // The column takes the browser's look-and-feel, which it inherits from
    // here on.
    column->sendLookAndFeelChange();
    columns.insert(index, column);
}

void ColumnBrowser::openColumn(Column* column)
{
    if (column == nullptr)
        return;

    // 1. Trim the columns the new one cannot follow.
    bool widthRemembered = false;
    int rememberedWidth = 0;
    while (!columns.isEmpty() && !column->canFollow(columns.getLast()))
    {
        rememberedWidth = columns.getLast()->getWidth();
        widthRemembered = true;
        auto* last = columns.removeAndReturn(columns.size() - 1);
        // The source of a running drag stays alive until the drop, which
        // still reads its items and its selection.
        if (isDragRunning() && dragSourceColumn != nullptr && last == static_cast<Column*>(dragSourceColumn))
        {
            last->previousColumn = nullptr;
            last->nextColumn = nullptr;
            keptColumn.reset(last);
        }
        else
        {
            delete last;
        }
    }

    // 2. Append it, then the parents it needs in front of it.
    insertColumn(column, -1);
    const int p = columns.indexOf(column);
    for (Column* c = column;;)
    {
        if (p > 0 && c->isParentColumn(columns[p - 1]))
            break;
        auto* parent = c->createParentColumn();
        if (parent == nullptr)
            break;
        insertColumn(parent, p);
        c = parent;
    }

    // 3. The column now in the place of the dropped ones takes their width.
    if (widthRemembered)
        if (auto* first = columns[p])
            first->setSize(juce::jmax(minimumColumnWidth, rememberedWidth), first->getHeight());

    // 4. Relink.
    for (int i = 0; i < columns.size(); ++i)
    {
        auto* c = columns[i];
        auto* previous = i > 0 ? columns[i - 1] : nullptr;
        auto* next = columns[i + 1];
        if (c->previousColumn != previous || c->nextColumn != next)
        {
            c->previousColumn = previous;
            c->nextColumn = next;
            c->resized();
            c->repaint();
        }
    }

    updateColumnPositions();
    refreshColumns();
}

void ColumnBrowser::refreshColumns()
{
    // A refresh may open or drop columns itself (a selection the list had to
    // trim is reported): only those still shown are refreshed.
    std::vector<juce::Component::SafePointer<Column>> shown;
    for (auto* c : columns)
        shown.emplace_back(c);
    for (auto& c : shown)
        if (c != nullptr && columns.contains(c.getComponent()))
            c->refresh();
    columnsChanged();
}

int ColumnBrowser::ruledHeight()
{
    if (getHorizontalScrollBar().isVisible())
        return juce::jmax(0, getMaximumVisibleHeight() - scrollBarGap);
    return getHeight();
}

void ColumnBrowser::updateColumnPositions()
{
    int x = 0;
    for (auto* c : columns)
    {
        c->setTopLeftPosition(x, 0);
        x += c->getWidth();
    }
    // The width first: it decides whether the scroll bar shows, and with it
    // the height.
    viewportComponent->setSize(x, viewportComponent->getHeight());
    viewportComponent->setSize(x, ruledHeight());
    repaint();
}

void ColumnBrowser::lookAndFeelChanged()
{
    juce::Viewport::lookAndFeelChanged();
    setScrollBarThickness(getLookAndFeel().getDefaultScrollbarWidth());
}

void ColumnBrowser::resized()
{
    juce::Viewport::resized();
    viewportComponent->setSize(viewportComponent->getWidth(), ruledHeight());
    repaint();
}

void ColumnBrowser::paint(juce::Graphics& g)
{
    g.fillAll(findColour(backgroundColourId));
    const int right = viewportComponent->getWidth() - getViewPositionX();
    if (right < getWidth())
    {
        const juce::Rectangle<int> strip(right, 0, getWidth() - right, viewportComponent->getHeight());
        g.setColour(findColour(columnColourId));
        fillRoundedRect(g, strip, columnCornerSize);
        g.setColour(findColour(columnOutlineColourId));
        drawRoundedRect(g, strip, columnCornerSize, 1.0f);
    }
}

//==============================================================================
ColumnBrowser::ViewportComponent::~ViewportComponent()
{
    removeAllChildren();
}

void ColumnBrowser::ViewportComponent::resized()
{
    for (auto* child : getChildren())
        child->setBounds(child->getX(), child->getY(), child->getWidth(), getHeight());
}

//==============================================================================
ColumnBrowser::Column::Column(ColumnBrowser* owner) : browser(owner) {}

ColumnBrowser::Column::~Column() = default;

int ColumnBrowser::Column::getBodyWidth()
{
    return nextColumn != nullptr || isResizable() ? getWidth() - gripWidth : getWidth();
}

void ColumnBrowser::Column::paint(juce::Graphics& g)
{
    const int h = getHeight();
    const juce::Rectangle<int> body(0, 0, getBodyWidth(), h);
    g.setColour(findColour(columnColourId));
    fillRoundedRect(g, body, columnCornerSize);
    g.setColour(findColour(columnOutlineColourId));
    drawRoundedRect(g, body, columnCornerSize, 1.0f);
    if (isResizable())
    {
        const int w = getWidth();
        const int y = (h - gripLineLength) / 2;
        for (const int x : { w - 6, w - 4, w - 2 })
            g.fillRect(x, y, 1, gripLineLength);
    }
}

void ColumnBrowser::Column::mouseDown(const juce::MouseEvent& e)
{
    if (!isResizable() || isResizing || e.x < getWidth() - gripWidth)
        return;
    isResizing = true;
    widthAtResizeStart = getWidth();
    repaint();
}

void ColumnBrowser::Column::mouseDrag(const juce::MouseEvent& e)
{
    if (!isResizing)
        return;
    setSize(juce::jmax(minimumColumnWidth, widthAtResizeStart + e.getDistanceFromDragStartX()), getHeight());
    if (browser != nullptr)
        browser->updateColumnPositions();
}

void ColumnBrowser::Column::mouseUp(const juce::MouseEvent&)
{
    isResizing = false;
    repaint();
}
