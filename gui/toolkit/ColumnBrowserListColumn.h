#pragma once

#include "gui/toolkit/ColumnBrowser.h"
#include "gui/toolkit/ModalTextEditor.h"

// The column kind of the column browser that shows a list of items: each row
// has an icon, a text and, for items that open a further column, bold text
// and an arrow. Selecting a row opens the item's column to the right and
// tells the subclass; a double click on the only selected row renames it in
// place; items are dragged onto other items, onto a whole column, or between
// the items of any list column of the same browser, with the drop target
// shown while dragging and the list scrolling near its edges. The subclass
// answers the questions and carries out selections, renames and drops.
// Message thread only.
class ColumnBrowser::ListColumn : public ColumnBrowser::Column, public juce::DragAndDropTarget
{
public:
    class List;
    class ItemComponent;

    enum DropMode
    {
        dropNone = 0,
        dropOnColumnMode = 1,
        dropOnItemMode = 2,
        dropBeforeMode = 3,
        dropAfterMode = 4
    };

    static constexpr int listInset = 4;
    static constexpr int rowHeight = 20;
    static constexpr int iconSpace = 19;
    static constexpr int arrowSpace = 13;
    static constexpr int insertZone = 5;
    static constexpr const char* dragDescription = "ListColumn";

    explicit ListColumn(ColumnBrowser* browser);
    ~ListColumn() override;

    // What the column shows and allows; source is the list column whose items
    // are dragged (null when the drag did not start in one).
    virtual int getNumItems() { return 0; }
    virtual juce::String getItemText(int) { return {}; }
    virtual const juce::Image& getItemIcon(int index, bool selected);
    virtual bool itemOpensColumn(int) { return false; }
    virtual bool canDragItems() { return true; }
    virtual bool canRenameItem(int) { return true; }
    virtual Column* createColumnForItem(int) { return nullptr; }
    virtual Column* createColumnForBackground() { return nullptr; }
    virtual void itemSelected(int) {}
    virtual void itemRenamed(int, const juce::String&) {}
    virtual void backgroundClicked() {}
    virtual bool canDropOnColumn(ListColumn*) { return true; }
    virtual bool canDropOnItem(ListColumn*, int) { return true; }
    virtual bool canInsertBefore(ListColumn*, int) { return true; }
    virtual bool canInsertAfter(ListColumn*, int) { return true; }
    virtual void dropOnColumn(ListColumn*) {}
    virtual void dropOnItem(ListColumn*, int) {}
    virtual void insertBefore(ListColumn*, int) {}
    virtual void insertAfter(ListColumn*, int) {}

    // Selects the row alone and scrolls it on screen; an index outside the
    // rows deselects every row. Nothing is told when the row already was the
    // only selected one.
    void selectItem(int index);
    // Opens the row's in-place editor when it is on screen and may be renamed.
    void startRenamingItem(int index);

    List& getList() const noexcept { return *list; }
    int getDropRow() const noexcept { return dropRow; }
    int getDropMode() const noexcept { return dropMode; }

    // The drop target under a drag's position (in this column's coordinates).
    void updateDropTarget(const SourceDetails& details);
    // The list column whose list a drag came from, or null.
    static ListColumn* getSourceColumn(const SourceDetails& details);

    void refresh() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

private:
    std::unique_ptr<List> list;
    int dropRow = -1;
    int dropMode = dropNone;

    JUCE_DECLARE_NON_COPYABLE(ListColumn)
};

// The list of a list column: a library list box that is its own model.
class ColumnBrowser::ListColumn::List : public juce::ListBox, public juce::ListBoxModel
{
public:
    explicit List(ListColumn* column);
    ~List() override;

    ListColumn* getColumn() const noexcept { return column; }

    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow(int row, bool isSelected, juce::Component* existing) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    void selectedRowsChanged(int lastRowSelected) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& selectedRows) override;
    juce::String getTooltipForRow(int) override { return {}; }

    void lookAndFeelChanged() override;

private:
    void takeBackgroundColour();

    ListColumn* column;

    JUCE_DECLARE_NON_COPYABLE(List)
};

// One row's component: icon, in-place editable text and the arrow of an
// item that opens a column. It takes no mouse clicks: they all reach the
// list box.
class ColumnBrowser::ListColumn::ItemComponent : public juce::Component, public ModalTextEditor::ModalListener
{
public:
    ItemComponent(ListColumn* column, int index, bool selected);
    ~ItemComponent() override;

    void update(int index, bool selected);

    int getIndex() const noexcept { return index; }
    bool isSelected() const noexcept { return selected; }
    bool opensColumn() const noexcept { return opens; }
    LabelWithModalTextEditor& getLabel() noexcept { return label; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void modalTextCommitted(ModalTextEditor* editor) override;

private:
    bool scrollBarShown() const;

    ListColumn* column;
    int index = -1;
    bool selected = false;
    bool opens = false;
    juce::Image icon, selectedIcon;
    LabelWithModalTextEditor label;

    JUCE_DECLARE_NON_COPYABLE(ItemComponent)
};
