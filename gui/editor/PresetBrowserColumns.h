#pragma once

#include "framework/BasePluginOldStyle.h"
#include "gui/toolkit/ColumnBrowserListColumn.h"

class OldStylePresetBrowserWindow;

// The plug-in's preset bank as two columns of a column browser: the preset
// groups and, to their right, the presets of the selected group. The user
// selects the current preset, renames groups and presets in place, reorders
// groups and moves presets within and between groups by drag and drop. The
// bank and every change to it belong to the plug-in, whose operations take
// its locks; the browser only reads and asks. Message thread only.
class OldStylePresetsBrowser : public ColumnBrowser
{
public:
    class CommonColumn;
    class GroupListColumn;
    class PresetListColumn;

    static constexpr int groupColumnWidth = 241;
    static constexpr int presetColumnWidth = 350;

    // The window may be null (the browser alone, in tests).
    OldStylePresetsBrowser(OldStylePresetBrowserWindow* window, BasePluginOldStyle* plugin);
    ~OldStylePresetsBrowser() override;

    Column* createRootColumn() override;
    void columnsChanged() override;

    // Shows the group's presets with the row selected, and the group selected.
    void showPreset(int group, int indexInGroup);
    // Selects the current preset when the preset column shows its group.
    void selectCurrentPreset();
    // The first selected row of the group column, or -1.
    int getSelectedGroup() const;

    GroupListColumn* getGroupColumn() const;
    PresetListColumn* getPresetColumn() const;

    BasePluginOldStyle* getPlugin() const noexcept { return plugin; }

private:
    OldStylePresetBrowserWindow* window;
    BasePluginOldStyle* plugin;

    JUCE_DECLARE_NON_COPYABLE(OldStylePresetsBrowser)
};

// What both column kinds share: the browser, the plug-in and two icons.
class OldStylePresetsBrowser::CommonColumn : public ColumnBrowser::ListColumn
{
public:
    CommonColumn(OldStylePresetsBrowser* browser, BasePluginOldStyle* plugin, const juce::String& iconName,
                 const juce::String& selectedIconName);
    ~CommonColumn() override;

    const juce::Image& getItemIcon(int index, bool selected) override;

    BasePluginOldStyle* getPlugin() const noexcept { return plugin; }

protected:
    OldStylePresetsBrowser* presetsBrowser;
    BasePluginOldStyle* plugin;
    juce::Image icon, selectedIcon;

private:
    JUCE_DECLARE_NON_COPYABLE(CommonColumn)
};

// The groups of the bank; one group selected at a time.
class OldStylePresetsBrowser::GroupListColumn : public OldStylePresetsBrowser::CommonColumn
{
public:
    GroupListColumn(OldStylePresetsBrowser* browser, BasePluginOldStyle* plugin);

    bool hasParentColumn() override { return false; }
    bool canFollow(Column*) override { return false; }
    bool isParentColumn(Column*) override { return false; }
    bool isResizable() override { return false; }
    int getDefaultWidth() override { return groupColumnWidth; }

    int getNumItems() override;
    juce::String getItemText(int index) override;
    bool itemOpensColumn(int index) override;
    Column* createColumnForItem(int index) override;
    void itemSelected(int index) override;
    void itemRenamed(int index, const juce::String& newName) override;

    bool canDropOnColumn(ListColumn*) override { return false; }
    bool canDropOnItem(ListColumn* source, int index) override;
    bool canInsertBefore(ListColumn* source, int index) override;
    bool canInsertAfter(ListColumn* source, int index) override;
    void dropOnItem(ListColumn* source, int index) override;
    void insertBefore(ListColumn* source, int index) override;
    void insertAfter(ListColumn* source, int index) override;

private:
    void moveGroupTo(ListColumn* source, int index, bool before);

    JUCE_DECLARE_NON_COPYABLE(GroupListColumn)
};

// The presets of one group, shown by the group's position; several may be
// selected (to be dragged together).
class OldStylePresetsBrowser::PresetListColumn : public OldStylePresetsBrowser::CommonColumn
{
public:
    PresetListColumn(OldStylePresetsBrowser* browser, BasePluginOldStyle* plugin, int group);

    int getGroup() const noexcept { return group; }

    bool hasParentColumn() override { return true; }
    bool canFollow(Column* previous) override;
    bool isParentColumn(Column* previous) override { return canFollow(previous); }
    Column* createParentColumn() override;
    bool isResizable() override { return false; }
    int getDefaultWidth() override { return presetColumnWidth; }

    int getNumItems() override;
    juce::String getItemText(int index) override;
    void itemSelected(int index) override;
    void itemRenamed(int index, const juce::String& newName) override;

    bool canDropOnColumn(ListColumn* source) override;
    bool canDropOnItem(ListColumn*, int) override { return false; }
    bool canInsertBefore(ListColumn* source, int index) override;
    bool canInsertAfter(ListColumn* source, int index) override;
    void dropOnColumn(ListColumn* source) override;
    void insertBefore(ListColumn* source, int index) override;
    void insertAfter(ListColumn* source, int index) override;

private:
    void movePresetTo(ListColumn* source, int row, bool before);

    const int group;

    JUCE_DECLARE_NON_COPYABLE(PresetListColumn)
};
