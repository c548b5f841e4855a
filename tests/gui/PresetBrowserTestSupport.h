#pragma once

// The preset browser window over the small presets processor, inside an
// editor-like host with the editor's look-and-feel; drags are driven through
// the drop-target calls as the library's drag-and-drop container makes them.
#include "gui/editor/PresetBrowserWindow.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/PseudoModalComponent.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/PresetTestPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace presetbrowsertest
{
using ListColumn = ColumnBrowser::ListColumn;
using GroupColumn = OldStylePresetsBrowser::GroupListColumn;
using PresetColumn = OldStylePresetsBrowser::PresetListColumn;

struct GroupSpec
{
    juce::String name;
    std::vector<juce::String> presets;
};

// A bank document of these groups; the rest of the 128 presets form the
// reader's "Not used" group, named "Preset <index>".
inline std::unique_ptr<juce::XmlElement> bankXml(const std::vector<GroupSpec>& groups)
{
    auto bank = std::make_unique<juce::XmlElement>("PresetBank");
    bank->setAttribute("name", "Test Bank");
    for (const auto& g : groups)
    {
        auto* group = bank->createNewChildElement("PresetGroup");
        group->setAttribute("name", g.name);
        for (const auto& p : g.presets)
        {
            auto* preset = group->createNewChildElement("Preset");
            preset->setAttribute("application", "Talvoren");
            preset->setAttribute("name", p);
        }
    }
    return bank;
}

// The editor, as far as the window needs it: the look-and-feel and the
// place where pseudo-modal windows open.
class Host : public juce::Component, public PseudoModalComponent::Desktop
{
public:
    Host()
    {
        setLookAndFeel(&lookAndFeel);
        setBounds(0, 0, 700, 420);
        setVisible(true);
    }
    ~Host() override
    {
        removeAllChildren();
        setLookAndFeel(nullptr);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff203050)); }

    DefaultLookAndFeel lookAndFeel;
};

// A point of the column over its row (scrolled on screen first), offset
// pixels below the row's top; a row past the last means below the rows.
inline juce::Point<int> rowPointIn(ColumnBrowser::ListColumn& c, int row, int offset)
{
    auto& list = c.getList();
    if (row < list.getNumRows())
        list.scrollToEnsureRowIsOnscreen(row);
    const auto area = list.getRowPosition(row, true);
    return c.getLocalPoint(&list, juce::Point<int>(30, area.getY() + offset));
}

// A drag of a list column's selected rows.
struct Drag
{
    juce::var description;
    ListColumn* source = nullptr;
};

class PresetBrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<PresetTestPlugin>();
        window = std::make_unique<OldStylePresetBrowserWindow>(*plugin);
        host.addChildComponent(*window);
        window->setSize(OldStylePresetBrowserWindow::defaultWidth, OldStylePresetBrowserWindow::defaultHeight);
        host.sendLookAndFeelChange();
    }

    void TearDown() override
    {
        EditorFileChooser::setLauncher(nullptr);
        window.reset();
        plugin.reset();
        testsupport::pumpMessages();
    }

    // Loads the bank and makes a preset current, then lets the window hear
    // every parameter as at start-up.
    void start(const std::vector<GroupSpec>& groups, int current = 0)
    {
        plugin->readPresetBank(*bankXml(groups));
        plugin->selectPreset(current);
        plugin->parameterManager.refreshAll();
        testsupport::pumpMessages();
    }

    OldStylePresetsBrowser& browser() { return window->getBrowser(); }
    GroupColumn& groups()
    {
        auto* c = browser().getGroupColumn();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    PresetColumn& presets()
    {
        auto* c = browser().getPresetColumn();
        EXPECT_NE(c, nullptr);
        return *c;
    }

    // A mouse-down on a row, as the list box makes it.
    void click(ListColumn& c, int row)
    {
        c.selectItem(row);
        testsupport::pumpMessages();
    }

    // The same with the command key: the row joins or leaves the selection.
    void ctrlClick(ListColumn& c, int row)
    {
        c.getList().flipRowSelection(row);
        testsupport::pumpMessages();
    }

    static juce::Point<int> at(ListColumn& c, int row, int offset) { return rowPointIn(c, row, offset); }

    Drag beginDrag(ListColumn& source)
    {
        browser().setDragSimulated(true);
        return { source.getList().getDragSourceDescription(source.getList().getSelectedRows()), &source };
    }

    static juce::DragAndDropTarget::SourceDetails details(const Drag& d, juce::Point<int> p)
    {
        return { d.description, d.source != nullptr ? &d.source->getList() : nullptr, p };
    }

    // Passes over a group row, which opens its presets, and leaves.
    void hoverGroup(const Drag& d, int row)
    {
        auto& g = groups();
        const auto det = details(d, at(g, row, 10));
        ASSERT_TRUE(g.isInterestedInDragSource(det));
        g.itemDragEnter(det);
        g.itemDragExit(det);
    }

    // Enters the target at the point and lets go there; answers the drop mode.
    int dropAt(const Drag& d, ListColumn& target, juce::Point<int> p)
    {
        const auto det = details(d, p);
        int mode = -1;
        if (target.isInterestedInDragSource(det))
        {
            target.itemDragEnter(det);
            mode = target.getDropMode();
            target.itemDropped(det);
        }
        browser().setDragSimulated(false);
        testsupport::pumpMessages();
        return mode;
    }

    std::vector<juce::String> namesOfGroup(int group)
    {
        std::vector<juce::String> names;
        for (int i = 0; i < plugin->getGroupSize(group); ++i)
            names.push_back(plugin->getPresetNameInGroup(group, i));
        return names;
    }

    std::vector<juce::String> groupNames()
    {
        std::vector<juce::String> names;
        for (int g = 0; g < plugin->getNumGroups(); ++g)
            names.push_back(plugin->getGroupName(g));
        return names;
    }

    std::vector<juce::String> shownPresets()
    {
        std::vector<juce::String> names;
        auto& c = presets();
        for (int i = 0; i < c.getList().getNumRows(); ++i)
            names.push_back(c.getItemText(i));
        return names;
    }

    juce::String currentName() { return plugin->getPresetName(plugin->getCurrentPresetIndex()); }

    Host host;
    std::unique_ptr<PresetTestPlugin> plugin;
    std::unique_ptr<OldStylePresetBrowserWindow> window;
};

inline std::vector<juce::String> names(std::initializer_list<const char*> list)
{
    return std::vector<juce::String>(list.begin(), list.end());
}
} // namespace presetbrowsertest
