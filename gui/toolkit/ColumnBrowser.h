#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A hierarchy shown as a row of columns side by side in a horizontally
// scrolling view, in the manner of a column view. Opening a column puts it at
// the end of the row after dropping the columns it cannot follow, and a
// column may bring the parent columns it needs in front of itself. Columns
// are resizable by the grip on their right; a column that replaces dropped
// ones inherits the width of the last one dropped. What the columns show and
// what opening or dropping means is for subclasses; the list columns are in
// ColumnBrowserListColumn.h. Message thread only.
class ColumnBrowser : public juce::Viewport, public juce::DragAndDropContainer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0F003100,
        columnColourId = 0x0F003101,
        columnOutlineColourId = 0x0F003102,
        selectedItemColourId = 0x0F003105
    };

    // The resize grip, and the gap to the next column.
    static constexpr int gripWidth = 7;
    // No column is narrower after a resize or a width hand-over.
    static constexpr int minimumColumnWidth = 100;

    class ViewportComponent;
    class Column;
    class ListColumn; // ColumnBrowserListColumn.h

    ColumnBrowser();
    ~ColumnBrowser() override;

    // Nothing in the system calls it; subclasses answer their first column.
    virtual Column* createRootColumn() = 0;
    // At the end of every openColumn and refreshColumns.
    virtual void columnsChanged() {}

    // Takes ownership; null changes nothing.
    void openColumn(Column* column);
    void refreshColumns();
    // Takes ownership; -1 or an index past the end appends.
    void insertColumn(Column* column, int index);
    void updateColumnPositions();
    void deleteAllColumns();

    int getNumColumns() const noexcept { return columns.size(); }
    Column* getColumn(int index) const noexcept { return columns[index]; }
    Column* getKeptColumn() const noexcept { return keptColumn.get(); }
    ViewportComponent& getViewportComponent() const noexcept { return *viewportComponent; }

    // The list column whose list started the latest drag; never cleared, and
    // only compared while a drag runs.
    ListColumn* dragSourceColumn = nullptr;

    // Whether a drag runs: the container's own drag, or one that a test
    // drives through the drop-target calls without a mouse.
    bool isDragRunning() const { return simulatedDrag || isDragAndDropActive(); }
    void setDragSimulated(bool running) noexcept { simulatedDrag = running; }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    int ruledHeight();

    juce::OwnedArray<Column> columns;
    std::unique_ptr<ViewportComponent> viewportComponent;
    std::unique_ptr<Column> keptColumn;
    bool simulatedDrag = false;

    JUCE_DECLARE_NON_COPYABLE(ColumnBrowser)
};

// The browser's viewed component; the columns are its children.
class ColumnBrowser::ViewportComponent : public juce::Component
{
public:
    ViewportComponent() = default;
    // Only takes its children off: the browser owns the columns.
    ~ViewportComponent() override;

    // Every child becomes as high as this component.
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE(ViewportComponent)
};

// One column of a browser: a rounded body and, when resizable, a grip on
// its right.
class ColumnBrowser::Column : public juce::Component
{
public:
    explicit Column(ColumnBrowser* browser);
    ~Column() override;

    // Nothing in the system calls it.
    virtual bool hasParentColumn() = 0;
    // May this column stand directly after previous?
    virtual bool canFollow(Column* previous) = 0;
    // Is previous the parent this column needs in front of it?
    virtual bool isParentColumn(Column* previous) = 0;
    // A new column to stand in front of this one, or null.
    virtual Column* createParentColumn() { return nullptr; }
    virtual bool isResizable() { return true; }
    virtual int getDefaultWidth() { return 200; }
    virtual void refresh() {}

    // The column less the strip on its right that holds the grip or makes
    // the gap to the next column.
    int getBodyWidth();
    ColumnBrowser* getBrowser() const noexcept { return browser; }
    bool isBeingResized() const noexcept { return isResizing; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    Column* previousColumn = nullptr;
    Column* nextColumn = nullptr;

protected:
    ColumnBrowser* browser;

private:
    bool isResizing = false;
    int widthAtResizeStart = 0;

    JUCE_DECLARE_NON_COPYABLE(Column)
};
