/*
 * Turns clicks, renames and drags in the two preset lists into calls on the plug-in, and asks it
 * for each name and count shown. Group rows are group positions, while preset rows are offsets
 * within one group, converted to bank-wide indices on the way to the plug-in. Selecting a preset
 * row makes that preset current; the window answers the change with showPreset, which finds the
 * row already selected. Drag handlers change the bank first, then refresh, then select, because
 * row numbers match the new order only after the refresh.
 */
#include "gui/editor/PresetBrowserColumns.h"

#include "gui/editor/PresetBrowserWindow.h"
#include "gui/toolkit/BuiltInImages.h"

namespace
{
bool isPresetColumn(ColumnBrowser::ListColumn* column)
{
    return dynamic_cast<OldStylePresetsBrowser::PresetListColumn*>(column) != nullptr;
}

// A test by class alone; moveGroupTo further insists that the source is the very column being
// dropped on.
bool isGroupColumn(ColumnBrowser::ListColumn* column)
{
    return dynamic_cast<OldStylePresetsBrowser::GroupListColumn*>(column) != nullptr;
}
} // namespace

//==============================================================================
OldStylePresetsBrowser::OldStylePresetsBrowser(OldStylePresetBrowserWindow* owner, BasePluginOldStyle* p)
    : window(owner), plugin(p)
{
}

OldStylePresetsBrowser::~OldStylePresetsBrowser()
{
    // The columns ask the window nothing while they go.
    window = nullptr;
    // Done here rather than left to the base class: a columnsChanged call made meanwhile still
    // reaches this class, where the null window stops it.
    deleteAllColumns();
}

ColumnBrowser::Column* OldStylePresetsBrowser::createRootColumn()
{
    return new GroupListColumn(this, plugin);
}

void OldStylePresetsBrowser::columnsChanged()
{
    if (window != nullptr)
        window->updateGroupButtons();
}

OldStylePresetsBrowser::GroupListColumn* OldStylePresetsBrowser::getGroupColumn() const
{
    return dynamic_cast<GroupListColumn*>(getColumn(0));
}

OldStylePresetsBrowser::PresetListColumn* OldStylePresetsBrowser::getPresetColumn() const
{
    return dynamic_cast<PresetListColumn*>(getColumn(1));
}

void OldStylePresetsBrowser::showPreset(int group, int indexInGroup)
{
    auto* presets = getPresetColumn();
    // A preset column keeps its group for life, so showing another group means opening a new
    // column.
    if (getNumColumns() < 2 || presets == nullptr || presets->getGroup() != group)
        openColumn(new PresetListColumn(this, plugin, group));

    // Fetched again, as openColumn may have replaced the column held in presets. A row already
    // selected is left alone, so this step does not disturb a selection of several rows.
    if (auto* shown = getPresetColumn())
        if (!shown->getList().isRowSelected(indexInGroup))
            shown->selectItem(indexInGroup);

    // A changed group selection opens a fresh preset column for the group
    // and selects the current preset in it.
    if (auto* groups = getGroupColumn())
        groups->selectItem(group);
}

void OldStylePresetsBrowser::selectCurrentPreset()
{
    // Bank-wide index minus group start gives the row: preset 19 in a group starting at 16 is row
    // 3. A start of -1 is passed on as row -1, since subtracting it would give current + 1.
    const int current = plugin->getCurrentPresetIndex();
    const int group = plugin->getGroupOfPreset(current);
    const int start = plugin->getGroupStart(group);
    if (auto* presets = getPresetColumn())
        if (presets->getGroup() == group)
            presets->selectItem(start == -1 ? -1 : current - start);
}

int OldStylePresetsBrowser::getSelectedGroup() const
{
    if (auto* groups = getGroupColumn())
        return groups->getList().getSelectedRow(0);
    return -1;
}

//==============================================================================
OldStylePresetsBrowser::CommonColumn::CommonColumn(OldStylePresetsBrowser* owner, BasePluginOldStyle* p,
                                                   const juce::String& iconName, const juce::String& selectedIconName)
    : ListColumn(owner), presetsBrowser(owner), plugin(p), icon(getBuiltInImage(iconName)),
      selectedIcon(getBuiltInImage(selectedIconName))
{
}

OldStylePresetsBrowser::CommonColumn::~CommonColumn()
{
    icon = {};
    selectedIcon = {};
}

const juce::Image& OldStylePresetsBrowser::CommonColumn::getItemIcon(int, bool selected)
{
    return selected ? selectedIcon : icon;
}

//==============================================================================
OldStylePresetsBrowser::GroupListColumn::GroupListColumn(OldStylePresetsBrowser* owner, BasePluginOldStyle* p)
    : CommonColumn(owner, p, "BrowserFolder.png", "BrowserFolderSelected.png")
{
    // moveGroupTo and the window's group buttons act only on exactly one selected row.
    getList().setMultipleSelectionEnabled(false);
}

int OldStylePresetsBrowser::GroupListColumn::getNumItems()
{
    return plugin->getNumGroups();
}

juce::String OldStylePresetsBrowser::GroupListColumn::getItemText(int index)
{
    return plugin->getGroupName(index);
}

bool OldStylePresetsBrowser::GroupListColumn::itemOpensColumn(int index)
{
    return plugin->getGroupSize(index) > 0;
}

ColumnBrowser::Column* OldStylePresetsBrowser::GroupListColumn::createColumnForItem(int index)
{
    return new PresetListColumn(presetsBrowser, plugin, index);
}

// Looking into another group leaves the current preset alone: a row is selected only if the group
// shown holds that preset.
void OldStylePresetsBrowser::GroupListColumn::itemSelected(int)
{
    presetsBrowser->selectCurrentPreset();
}

void OldStylePresetsBrowser::GroupListColumn::itemRenamed(int index, const juce::String& newName)
{
    plugin->setGroupName(index, newName);
}

bool OldStylePresetsBrowser::GroupListColumn::canDropOnItem(ListColumn* source, int)
{
    return isPresetColumn(source);
}

bool OldStylePresetsBrowser::GroupListColumn::canInsertBefore(ListColumn* source, int)
{
    return isGroupColumn(source);
}

bool OldStylePresetsBrowser::GroupListColumn::canInsertAfter(ListColumn* source, int)
{
    return isGroupColumn(source);
}

void OldStylePresetsBrowser::GroupListColumn::dropOnItem(ListColumn* source, int index)
{
    auto* presets = dynamic_cast<PresetListColumn*>(source);
    if (presets == nullptr)
        return;
    plugin->movePresetsToGroup(index, presets->getGroup(), presets->getList().getSelectedRows());
    // The preset column that the hover opened shows the moved presets.
    if (nextColumn != nullptr)
        nextColumn->refresh();
    // Follows the refresh because the move may have changed the current preset's row; does nothing
    // when the column shows another group.
    presetsBrowser->selectCurrentPreset();
}

void OldStylePresetsBrowser::GroupListColumn::insertBefore(ListColumn* source, int index)
{
    moveGroupTo(source, index, true);
}

void OldStylePresetsBrowser::GroupListColumn::insertAfter(ListColumn* source, int index)
{
    moveGroupTo(source, index, false);
}

void OldStylePresetsBrowser::GroupListColumn::moveGroupTo(ListColumn* source, int i, bool before)
{
    if (source != this || getList().getNumSelectedRows() != 1)
        return;
    const int b = getList().getSelectedRow(0);
    // The position is counted with the dragged group already taken out, so targets behind it move
    // up by one. Row 0 dropped before row 2 goes to 1, after row 2 to 2; row 3 dropped before row
    // 1 goes to 1, after row 1 to 2.
    const int destination = before ? (b < i ? i - 1 : i) : (i < b ? i + 1 : i);
    plugin->moveGroup(b, destination);
    // The groups' texts changed places; the row then opens the moved group.
    refresh();
    selectItem(destination);
}

//==============================================================================
OldStylePresetsBrowser::PresetListColumn::PresetListColumn(OldStylePresetsBrowser* owner, BasePluginOldStyle* p,
                                                           int groupIndex)
    : CommonColumn(owner, p, "BrowserNotes.png", "BrowserNotesSelected.png"), group(groupIndex)
{
}

bool OldStylePresetsBrowser::PresetListColumn::canFollow(Column* previous)
{
    auto* groups = dynamic_cast<GroupListColumn*>(previous);
    return groups != nullptr && groups->getPlugin() == plugin;
}

ColumnBrowser::Column* OldStylePresetsBrowser::PresetListColumn::createParentColumn()
{
    return new GroupListColumn(presetsBrowser, plugin);
}

int OldStylePresetsBrowser::PresetListColumn::getNumItems()
{
    return plugin->getGroupSize(group);
}

juce::String OldStylePresetsBrowser::PresetListColumn::getItemText(int index)
{
    return plugin->getPresetNameInGroup(group, index);
}

void OldStylePresetsBrowser::PresetListColumn::itemSelected(int index)
{
    const int b = plugin->getPresetIndex(group, index);
    // Ends the echo: when showPreset selects the row of a preset that is already current, it must
    // not be applied again. The unsigned cast makes a negative index huge, so one comparison
    // rejects both -1 and an index past the end.
    if (b == plugin->getCurrentPresetIndex() || (unsigned) b >= (unsigned) BasePluginOldStyle::numPresets)
        return;
    // Applied with notification: the window and the front panel follow.
    plugin->selectPreset(b);
}

void OldStylePresetsBrowser::PresetListColumn::itemRenamed(int index, const juce::String& newName)
{
    // The presets of a group lie side by side in the bank, so start 16 and row 3 name preset 19.
    const int start = plugin->getGroupStart(group);
    if (start >= 0)
        plugin->setPresetName(start + index, newName);
}

bool OldStylePresetsBrowser::PresetListColumn::canDropOnColumn(ListColumn* source)
{
    return isPresetColumn(source);
}

bool OldStylePresetsBrowser::PresetListColumn::canInsertBefore(ListColumn* source, int)
{
    // movePresetTo handles a single row; a larger selection can still be dropped on the column or
    // on a group.
    return isPresetColumn(source) && source->getList().getNumSelectedRows() == 1;
}

bool OldStylePresetsBrowser::PresetListColumn::canInsertAfter(ListColumn* source, int index)
{
    return canInsertBefore(source, index);
}

void OldStylePresetsBrowser::PresetListColumn::dropOnColumn(ListColumn* source)
{
    auto* presets = dynamic_cast<PresetListColumn*>(source);
    if (presets == nullptr)
        return;
    plugin->movePresetsToGroup(group, presets->getGroup(), presets->getList().getSelectedRows());
    refresh();
    presetsBrowser->selectCurrentPreset();
}

void OldStylePresetsBrowser::PresetListColumn::insertBefore(ListColumn* source, int index)
{
    movePresetTo(source, index, true);
}

void OldStylePresetsBrowser::PresetListColumn::insertAfter(ListColumn* source, int index)
{
    movePresetTo(source, index, false);
}

void OldStylePresetsBrowser::PresetListColumn::movePresetTo(ListColumn* source, int r, bool before)
{
    auto* presets = dynamic_cast<PresetListColumn*>(source);
    if (presets == nullptr || presets->getList().getNumSelectedRows() != 1)
        return;
    const int k = presets->getList().getSelectedRow(0);
    const int g = presets->getGroup();
    const int h = group;
    const int f = plugin->getPresetIndex(g, k);
    const int t = plugin->getPresetIndex(h, r);
    if (f < 0 || t < 0)
        return;
    // Counted as in moveGroupTo, but bank-wide. With f at 2, dropping after preset 4, the last of
    // group 0, or before preset 5, the first of group 1, gives 4 both times; g and h tell the two
    // apart.
    const int destination = before ? (f < t ? t - 1 : t) : (t < f ? t + 1 : t);
    plugin->movePreset(f, destination, g, h);
    refresh();
    // The row in this column differs from the bank-wide destination: only a move inside the group
    // takes away a row above the target. Dropped before row 2, a preset from row 0 of this group
    // lands on row 1, one from another group on row 2.
    const int row = before ? (g == h && f < t ? r - 1 : r) : (g != h || f > t ? r + 1 : r);
    // Makes the moved preset current, unless it already is.
    selectItem(row);
}
