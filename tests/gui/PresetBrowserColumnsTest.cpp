// The preset browser's two columns over a real bank: browsing, selecting,
// renaming in place, and every kind of drop with the move arithmetic of the
// worked example, a table of drops, and random drags checked against a plain
// model of the bank.
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/PresetBrowserTestSupport.h"

#include <algorithm>
#include <random>

using namespace presetbrowsertest;

namespace
{
// Bank indices run on through the groups: k0 to k2 are 0 to 2, s0 and s1 are 3 and 4, h0 is 5. The
// numbers given to start() and selectPreset() below are such indices, while the columns count rows
// from 0 within a group.
const std::vector<GroupSpec> exampleBank = {
    { "K", { "k0", "k1", "k2" } },
    { "S", { "s0", "s1" } },
    { "H", { "h0" } },
};

// Groups of four, two and one: enough for first, middle and last rows, for a target two groups
// away, and for a group that a single drag empties. A starts at index 0, B at 4, C at 6, and "Not
// used" takes 7 to 127.
const std::vector<GroupSpec> smallBank = {
    { "A", { "a0", "a1", "a2", "a3" } },
    { "B", { "b0", "b1" } },
    { "C", { "c0" } },
};

// Enters the text one key press at a time, as a user would. The messages are pumped after each
// character so that whatever the editor posted for it has run before the next one arrives.
void type(juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
    {
        // The character is passed twice: as the key code and as the text character, which is what
        // a text editor inserts.
        editor.keyPressed(juce::KeyPress((int) c, {}, c));
        testsupport::pumpMessages();
    }
}
} // namespace

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
class PresetBrowserColumns : public PresetBrowserFixture
{
};

// Covers how the browser follows the plugin: the columns are built by a notification, not by the
// constructor, and a later change of the current preset moves both columns. Index 4 is s1 because
// K takes 0 to 2 and S starts at 3, hence group row 1 and preset row 1.
TEST_F(PresetBrowserColumns, TheFirstNotificationOpensTheCurrentPresetsGroupAndSelectsIt)
{
    EXPECT_EQ(browser().getNumColumns(), 0) << "no column before the first notification";
    start(exampleBank, 4); // s1
    ASSERT_EQ(browser().getNumColumns(), 2);
    EXPECT_EQ(groups().getWidth(), 241);
    EXPECT_EQ(presets().getWidth(), 350);
    EXPECT_EQ(presets().getX(), 241);
    // The browser is exactly as wide as its two columns: 241 + 350 = 591.
    EXPECT_EQ(browser().getBounds().getWidth(), 591);
    EXPECT_EQ(groups().getList().getSelectedRow(0), 1);
    EXPECT_EQ(presets().getGroup(), 1);
    EXPECT_EQ(shownPresets(), names({ "s0", "s1" }));
    EXPECT_EQ(presets().getList().getSelectedRow(0), 1);
    EXPECT_EQ(groups().getItemText(3), "Not used");
    EXPECT_TRUE(groups().itemOpensColumn(0));
    EXPECT_EQ(browser().getSelectedGroup(), 1);

    // The icons: folders for groups, notes for presets, white when selected.
    EXPECT_EQ(groups().getItemIcon(0, false).getWidth(), 16);
    EXPECT_TRUE(groups().getItemIcon(0, true).isValid());
    // juce::Image compares by the pixel data it shares, not by the pixels themselves, so this says
    // that the two columns hand out different images.
    EXPECT_NE(groups().getItemIcon(0, false), presets().getItemIcon(0, false));

    // A current preset chosen elsewhere (a program change) is followed.
    plugin->selectPreset(5);
    // The browser hears of the new preset through the message queue, so the columns are looked at
    // after it has been emptied. Index 5 is h0, the only preset of H: group row 2, preset row 0.
    testsupport::pumpMessages();
    EXPECT_EQ(presets().getGroup(), 2);
    EXPECT_EQ(groups().getList().getSelectedRow(0), 2);
    EXPECT_EQ(presets().getList().getSelectedRow(0), 0);
    EXPECT_EQ(presets().getWidth(), 350) << "the replacing column takes over the width";
}

TEST_F(PresetBrowserColumns, ClickingAPresetMakesItCurrentAndClickingAGroupOnlyShowsIt)
{
    start(exampleBank, 0);
    // A value is stored in the preset while another one is current, so finding it among the live
    // parameters after the click proves that the click loaded the preset.
    plugin->getPreset(2)->setValue(0, 0.25f);
    click(presets(), 2);
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 2);
    EXPECT_EQ(plugin->value(0), 0.25f) << "applied";
    EXPECT_EQ(plugin->currentNumber(), 2);

    // The current row again: nothing, not even applied again.
    plugin->parameterManager.setNormalisedValueOf(0, 0.75f);
    // The live value was moved to 0.75 first, away from the stored 0.25. Without that a second
    // loading of the preset would leave the same 0.25 and go unnoticed.
    click(presets(), 2);
    EXPECT_EQ(plugin->value(0), 0.75f);

    click(groups(), 1);
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 2) << "a group is only shown";
    EXPECT_EQ(presets().getGroup(), 1);
    // The current preset k2 belongs to K, so S's column has no row to select.
    EXPECT_EQ(presets().getList().getNumSelectedRows(), 0);
    click(groups(), 0);
    EXPECT_EQ(presets().getList().getSelectedRow(0), 2) << "the current preset selected in its own group";
}

// Follows a name from the editor in the row to the plugin and back: typing touches the label,
// Return hands the name to the bank, Escape restores the old one, and a name set in the plugin
// reaches the label.
TEST_F(PresetBrowserColumns, RenamingInPlaceByKeyPresses)
{
    start(exampleBank, 1);
    auto& list = presets().getList();
    // The component of the visible row is held through the whole test; the last check, after a
    // rename from outside, still reads the label of this same row.
    auto* item = dynamic_cast<ListColumn::ItemComponent*>(list.getComponentForRowNumber(1));
    ASSERT_NE(item, nullptr);
    // The 2 near the end is the number of clicks, which makes the event a double click.
    list.listBoxItemDoubleClicked(1, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f,
                                                      0, 0, 0, 0, &list, &list, {}, {}, {}, 2, false));
    auto* editor = item->getLabel().getEditor();
    ASSERT_NE(editor, nullptr);
    // The focus callback is called by hand, so the test does not depend on the window getting the
    // real keyboard focus. What is typed then replaces the old name: the label reads "Kick 1", not
    // "k1Kick 1".
    editor->focusGained(juce::Component::focusChangedDirectly);
    type(*editor, "Kick 1");
    EXPECT_EQ(item->getLabel().getText(), "Kick 1");
    EXPECT_EQ(plugin->getPresetName(1), "k1") << "nothing renamed before the commit";
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The commit is judged after the queue has run, since the Return key and the bank's
    // notification may both leave messages behind.
    testsupport::pumpMessages();
    EXPECT_EQ(plugin->getPresetName(1), "Kick 1");
    EXPECT_EQ(plugin->currentName(), "Kick 1") << "the current preset's name parameter follows";
    EXPECT_EQ(presets().getItemText(1), "Kick 1");

    // A group, and Escape.
    auto* groupItem = dynamic_cast<ListColumn::ItemComponent*>(groups().getList().getComponentForRowNumber(0));
    ASSERT_NE(groupItem, nullptr);
    // The group is renamed through the column's own entry point instead of a double click; from
    // the editor on, the path is the same as for a preset.
    groups().startRenamingItem(0);
    auto* groupEditor = groupItem->getLabel().getEditor();
    ASSERT_NE(groupEditor, nullptr);
    groupEditor->focusGained(juce::Component::focusChangedDirectly);
    type(*groupEditor, "Kicks");
    groupEditor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    testsupport::pumpMessages();
    EXPECT_EQ(plugin->getGroupName(0), "Kicks");
    groups().startRenamingItem(0);
    // The editor is not fetched again: the pointer from the first group rename serves the second
    // one too, so this step relies on the label using the same editor for both.
    groupEditor->focusGained(juce::Component::focusChangedDirectly);
    type(*groupEditor, "Nope");
    groupEditor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    testsupport::pumpMessages();
    EXPECT_EQ(plugin->getGroupName(0), "Kicks");
    // Escape has to undo two things: the bank keeps "Kicks", and the label drops the typed "Nope".
    EXPECT_EQ(groupItem->getLabel().getText(), "Kicks");

    // Renamed elsewhere (the front panel's display): the browser shows it.
    plugin->setPresetName(1, "Front");
    testsupport::pumpMessages();
    EXPECT_EQ(item->getLabel().getText(), "Front");
}

//==============================================================================
// A sequence of drags through the example bank: after each drop the groups,
// the current preset and the shown columns are checked.

TEST_F(PresetBrowserColumns, TheWorkedExample)
{
    // The three steps build on each other, each starting from the bank the previous one left, so a
    // changed step shifts the names and indices expected after it.
    start(exampleBank, 2); // k2 current
    ASSERT_EQ(presets().getGroup(), 0);

    // 1. k0 and k2 selected in K's column and dropped onto group H's row.
    click(presets(), 0);
    ctrlClick(presets(), 2);
    ASSERT_EQ(presets().getList().getNumSelectedRows(), 2);
    ASSERT_EQ(plugin->getCurrentPresetIndex(), 2) << "k2, clicked last, is current";
    // The drag is taken after the clicks because it carries the rows selected at that moment, here
    // 0 and 2.
    auto drag = beginDrag(presets());
    auto& g = groups();
    EXPECT_EQ(dropAt(drag, g, at(g, 2, 10)), 2);
    EXPECT_EQ(namesOfGroup(0), names({ "k1" }));
    EXPECT_EQ(namesOfGroup(1), names({ "s0", "s1" }));
    EXPECT_EQ(namesOfGroup(2), names({ "h0", "k0", "k2" }));
    // K shrinks to one preset and S keeps two, so H now starts at 1 + 2 = 3, and k2, its third
    // preset, sits at 3 + 2 = 5.
    EXPECT_EQ(plugin->getGroupStart(2), 3);
    EXPECT_EQ(currentName(), "k2");
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 5);
    EXPECT_EQ(plugin->currentNumber(), 5);
    EXPECT_EQ(presets().getGroup(), 2) << "the column the hover opened";
    EXPECT_EQ(shownPresets(), names({ "h0", "k0", "k2" }));
    EXPECT_EQ(presets().getList().getSelectedRow(0), 2);
    EXPECT_EQ(presets().getList().getNumSelectedRows(), 1);

    // 2. s1 dragged over K's row and dropped in the upper half of K's first row.
    click(groups(), 1);
    click(presets(), 1);
    ASSERT_EQ(currentName(), "s1");
    drag = beginDrag(presets());
    hoverGroup(drag, 0);
    ASSERT_EQ(presets().getGroup(), 0) << "the hover opened K's column";
    // The hover replaces the preset column while a drag from it is still under way. The browser
    // keeps the source column alive for the drop, which still needs its selected rows.
    ASSERT_EQ(browser().getKeptColumn(), drag.source);
    // Fetched after the hover: from then on presets() is K's column, no longer the one the drag
    // started in.
    auto& k = presets();
    EXPECT_EQ(dropAt(drag, k, at(k, 0, 7)), 3);
    EXPECT_EQ(namesOfGroup(0), names({ "s1", "k1" }));
    EXPECT_EQ(namesOfGroup(1), names({ "s0" }));
    EXPECT_EQ(namesOfGroup(2), names({ "h0", "k0", "k2" }));
    // K grew by one and S shrank by one, so H's start stays at 2 + 1 = 3 and its presets do not
    // move.
    EXPECT_EQ(plugin->getGroupStart(2), 3);
    EXPECT_EQ(presets().getList().getSelectedRow(0), 0);
    EXPECT_EQ(currentName(), "s1");
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 0);

    // 3. Group H dragged to the upper half of K's row.
    click(groups(), 2);
    drag = beginDrag(groups());
    EXPECT_EQ(dropAt(drag, groups(), at(groups(), 0, 4)), 3);
    EXPECT_EQ(groupNames(), names({ "H", "K", "S", "Not used" }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plugin->getPresetName(i), names({ "h0", "k0", "k2", "s1", "k1", "s0" })[(size_t) i]) << i;
    EXPECT_EQ(groups().getList().getSelectedRow(0), 0);
    EXPECT_EQ(presets().getGroup(), 0);
    // The columns still show H, which was clicked for the drag, while the current preset s1 lies
    // in K. Its index goes from 0 to 3 because H's three presets now come before K.
    EXPECT_EQ(shownPresets(), names({ "h0", "k0", "k2" }));
    EXPECT_EQ(currentName(), "s1");
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 3);
}

//==============================================================================
// A table of drops

namespace
{
// The column that receives the drop and how the row of the case is to be read there.
enum class Target
{
    groupRow,     // onto a group row (row = group)
    presetRow,    // a row of the preset column of group `hover` (-1: the source's own)
    presetColumn, // below the rows of that column
};

// One drag and the bank expected after it. The test clicks the rows in the source group, opens the
// hovered group if there is one, drops, and compares.
struct DropCase
{
    const char* what;
    int sourceGroup;
    // The first is a plain click, the others add to the selection. The last one clicked is the
    // current preset when the drag begins, whatever its place in the list.
    std::vector<int> rows; // selected in the source column, clicked in this order
    bool groupDrag;        // drag the source group itself
    Target target;
    int hover;                                     // group whose presets the drag opens first (-1: none)
    int row;                                       // target row
    int offset;                                    // pixels below the row's top
    // As the cases use it: 0 nothing happens, 1 to the end of the shown group, 2 onto a group's
    // row, 3 before the target row, 4 after it. A drop with 1 or 2 into the group the presets come
    // from changes nothing.
    int mode;                                      // the drop mode chosen there
    // May list fewer groups than the bank has; the remaining ones are then not compared by name.
    // The case that moves A behind "Not used" stops after B and C for this reason.
    std::vector<std::vector<juce::String>> groups; // the bank's groups after it
    std::vector<juce::String> groupOrder;          // empty: A, B, C unchanged
    // When this is empty the test checks instead that the current preset is the same one as before
    // the drop.
    juce::String selected;                         // the preset selected after it ("" none checked)
};
} // namespace

// Each case runs on a new bank, so the cases may be reordered or added to freely. Worked through
// for "two rows further down": a0 is dropped before a2, taking a0 out moves a2 from row 2 to row
// 1, and a0 goes in at 1, which gives a1, a0, a2, a3.
TEST_F(PresetBrowserColumns, ATableOfDrops)
{
    const std::vector<juce::String> abc = names({ "A", "B", "C", "Not used" });
    // One case a line: the formatter would spread each over many.
    // clang-format off
    const std::vector<DropCase> cases = {
        { "just above its own row", 0, { 1 }, false, Target::presetRow, -1, 1, 3, 3,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "a1" },
        { "just below its own row", 0, { 1 }, false, Target::presetRow, -1, 1, 16, 4,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "a1" },
        { "after the row above it", 0, { 1 }, false, Target::presetRow, -1, 0, 16, 4,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "a1" },
        { "before the first row", 0, { 1 }, false, Target::presetRow, -1, 0, 2, 3,
          { names({ "a1", "a0", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "a1" },
        { "after the last row", 0, { 1 }, false, Target::presetRow, -1, 3, 18, 4,
          { names({ "a0", "a2", "a3", "a1" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "a1" },
        { "two rows further down: one row down", 0, { 0 }, false, Target::presetRow, -1, 2, 1, 3,
          { names({ "a1", "a0", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "a0" },
        { "below the rows of its own column", 0, { 2 }, false, Target::presetColumn, -1, 4, 10, 1,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "" },
        { "the last of a group before the next group's first", 0, { 3 }, false, Target::presetRow, 1, 0, 4, 3,
          { names({ "a0", "a1", "a2" }), names({ "a3", "b0", "b1" }), names({ "c0" }) }, {}, "a3" },
        { "the first of a group after the previous group's last", 1, { 0 }, false, Target::presetRow, 0, 3, 17, 4,
          { names({ "a0", "a1", "a2", "a3", "b0" }), names({ "b1" }), names({ "c0" }) }, {}, "b0" },
        { "across two groups, to the front", 2, { 0 }, false, Target::presetRow, 0, 0, 0, 3,
          { names({ "c0", "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), {} }, {}, "c0" },
        { "across two groups, to the end", 0, { 0 }, false, Target::presetRow, 2, 0, 19, 4,
          { names({ "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0", "a0" }) }, {}, "a0" },
        { "into the middle of a later group", 0, { 2 }, false, Target::presetRow, 1, 1, 3, 3,
          { names({ "a0", "a1", "a3" }), names({ "b0", "a2", "b1" }), names({ "c0" }) }, {}, "a2" },
        { "one preset below the rows of another group", 0, { 1 }, false, Target::presetColumn, 1, 2, 10, 1,
          { names({ "a0", "a2", "a3" }), names({ "b0", "b1", "a1" }), names({ "c0" }) }, {}, "" },
        { "several onto another group's row", 0, { 0, 2 }, false, Target::groupRow, -1, 1, 10, 2,
          { names({ "a1", "a3" }), names({ "b0", "b1", "a0", "a2" }), names({ "c0" }) }, {}, "" },
        { "several onto an earlier group's row", 1, { 1, 0 }, false, Target::groupRow, -1, 0, 10, 2,
          { names({ "a0", "a1", "a2", "a3", "b0", "b1" }), {}, names({ "c0" }) }, {}, "" },
        { "several onto their own group's row", 0, { 0, 2 }, false, Target::groupRow, -1, 0, 10, 2,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "" },
        { "several onto their own column, between rows", 0, { 0, 2 }, false, Target::presetRow, -1, 1, 2, 1,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "" },
        { "several into another group's column, between rows", 0, { 3, 1 }, false, Target::presetRow, 2, 0, 2, 1,
          { names({ "a0", "a2" }), names({ "b0", "b1" }), names({ "c0", "a1", "a3" }) }, {}, "" },
        { "a group after the next one", 0, {}, true, Target::groupRow, -1, 1, 15, 4,
          { names({ "b0", "b1" }), names({ "a0", "a1", "a2", "a3" }), names({ "c0" }) }, names({ "B", "A", "C", "Not used" }), "" },
        { "a group before the first", 2, {}, true, Target::groupRow, -1, 0, 3, 3,
          { names({ "c0" }), names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }) }, names({ "C", "A", "B", "Not used" }), "" },
        { "a group to the very end", 0, {}, true, Target::groupRow, -1, 3, 12, 4,
          { names({ "b0", "b1" }), names({ "c0" }) }, names({ "B", "C", "Not used", "A" }), "" },
        { "a group to the lower half of the one above it", 1, {}, true, Target::groupRow, -1, 0, 12, 4,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "" },
        { "a group to the upper half of the one below it", 1, {}, true, Target::groupRow, -1, 2, 8, 3,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "" },
        { "a group onto itself", 1, {}, true, Target::groupRow, -1, 1, 3, 3,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "" },
        { "a group below the last group", 1, {}, true, Target::groupRow, -1, 4, 10, 0,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "" },
        { "a group over the preset column", 1, {}, true, Target::presetRow, -1, 0, 10, 0,
          { names({ "a0", "a1", "a2", "a3" }), names({ "b0", "b1" }), names({ "c0" }) }, {}, "" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture is rebuilt by hand inside the one test. Tearing down first keeps the calls
        // paired with the SetUp before the test body and the TearDown after it, both made by the
        // framework.
        TearDown();
        SetUp();
        start(smallBank, 127); // a preset of "Not used" is current
        click(groups(), c.sourceGroup);
        for (size_t i = 0; i < c.rows.size(); ++i)
        {
            if (i == 0)
                click(presets(), c.rows[i]);
            else
                ctrlClick(presets(), c.rows[i]);
        }
        // Read after the clicks, since clicking a preset makes it current. In a group drag no
        // preset is clicked, so this is still the last one of "Not used".
        const auto current = currentName();
        Drag drag = c.groupDrag ? beginDrag(groups()) : beginDrag(presets());
        ASSERT_EQ(drag.description.toString(), "ListColumn");
        if (c.hover >= 0)
            hoverGroup(drag, c.hover);
        // The target is looked up after the hover, which puts another preset column in place. The
        // casts give both branches the common base type that the conditional operator needs.
        ListColumn& target =
            c.target == Target::groupRow ? static_cast<ListColumn&>(groups()) : static_cast<ListColumn&>(presets());
        EXPECT_EQ(dropAt(drag, target, at(target, c.row, c.offset)), c.mode);

        for (size_t g = 0; g < c.groups.size(); ++g)
            EXPECT_EQ(namesOfGroup((int) g), c.groups[g]) << "group " << g;
        EXPECT_EQ(groupNames(), c.groupOrder.empty() ? abc : c.groupOrder);
        int total = 0;
        for (int g = 0; g < plugin->getNumGroups(); ++g)
            total += plugin->getGroupSize(g);
        // A preset lost or doubled in a group that the case does not list would show up here.
        EXPECT_EQ(total, 128);
        if (c.selected.isNotEmpty())
        {
            const int row = presets().getList().getSelectedRow(0);
            EXPECT_EQ(presets().getList().getNumSelectedRows(), 1);
            EXPECT_EQ(presets().getItemText(row), c.selected);
            EXPECT_EQ(currentName(), c.selected) << "a moved single preset is current";
        }
        else
        {
            EXPECT_EQ(currentName(), current) << "the current preset stays the same preset";
        }
        // The number parameter has to follow the index even where the preset itself stayed the
        // same, because a move ahead of it shifts its place in the bank.
        EXPECT_EQ(plugin->currentNumber(), plugin->getCurrentPresetIndex());
    }
}

//==============================================================================
// Random drags against a plain model of the bank

namespace
{
// The bank as lists of names, without group starts or a current index. Moves look their target up
// by name after taking the dragged entry out, so no index has to be corrected; this needs names
// that are unique in the bank.
struct Model
{
    std::vector<GroupSpec> groups;

    std::vector<juce::String>& presetsOf(int g) { return groups[(size_t) g].presets; }

    // The dragged preset lands right before or after the target preset.
    void moveOne(int g, int k, int h, int r, bool before)
    {
        // Both names are copied before anything is erased, as the erase shifts the entries that
        // the row numbers refer to.
        const auto dragged = presetsOf(g)[(size_t) k];
        const auto target = presetsOf(h)[(size_t) r];
        if (dragged == target)
            return;
        auto& from = presetsOf(g);
        // Source and target may be the same list, so the erase comes before the search. With a0 to
        // a3, k = 0, r = 2 and before set: a1, a2, a3 remain, a2 is found at 1, and a0 is inserted
        // there.
        from.erase(from.begin() + k);
        auto& to = presetsOf(h);
        auto at = std::find(to.begin(), to.end(), target) - to.begin();
        to.insert(to.begin() + at + (before ? 0 : 1), dragged);
    }

    // The selected presets, in their order, to the end of another group.
    void moveSeveral(int g, std::vector<int> rows, int to)
    {
        if (g == to)
            return;
        // Presets land in their order in the bank, not in the order they were clicked. The rows
        // are a copy, so the caller's click order survives the sorting.
        std::sort(rows.begin(), rows.end());
        std::vector<juce::String> moved;
        for (int r : rows)
            moved.push_back(presetsOf(g)[(size_t) r]);
        // Erased from the last row to the first, so that the rows still to be erased keep their
        // numbers. With rows 0 and 2, erasing 0 first would turn row 2 into row 1.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            presetsOf(g).erase(presetsOf(g).begin() + *it);
        for (auto& m : moved)
            presetsOf(to).push_back(m);
    }

    // Group b lands right before or after group i.
    void moveGroup(int b, int i, bool before)
    {
        if (b == i)
            return;
        // Same scheme as for a single preset: remember the target's name, take the group out, find
        // the target again. Moving G0 after G2 leaves G2 at 1, so G0 goes in at 2: G1, G2, G0.
        const auto target = groups[(size_t) i].name;
        auto moved = groups[(size_t) b];
        groups.erase(groups.begin() + b);
        auto at = std::find_if(groups.begin(), groups.end(), [&](const GroupSpec& s) { return s.name == target; })
                  - groups.begin();
        groups.insert(groups.begin() + at + (before ? 0 : 1), moved);
    }
};
} // namespace

// Makes 300 drags of three kinds, applies each to the model as well, and compares the whole bank
// after every step, so a mismatch is reported at the drag that caused it.
TEST_F(PresetBrowserColumns, RandomDragsKeepTheBankAsAPlainModelSaysIt)
{
    Model model;
    model.groups = { { "G0", {} }, { "G1", {} }, { "G2", {} }, { "G3", {} }, { "G4", {} }, { "G5", {} } };
    // 26 presets in six groups. The empty third one makes sure that empty groups are met from the
    // first step on.
    const int sizes[] = { 6, 4, 0, 5, 3, 8 };
    for (size_t g = 0; g < model.groups.size(); ++g)
        for (int i = 0; i < sizes[g]; ++i)
            model.groups[g].presets.push_back(model.groups[g].name + "." + juce::String(i));
    start(model.groups, 0);
    GroupSpec notUsed { "Not used", {} };
    // The model is completed after start(), which was given the six named groups only. Indices 26
    // to 127 belong to "Not used", under names made from their index.
    for (int i = 26; i < 128; ++i)
        notUsed.presets.push_back("Preset " + juce::String(i));
    model.groups.push_back(notUsed);
    const int numMovable = (int) model.groups.size() - 1; // "Not used" stays out of the sources

    // The fixed seed makes the run repeatable, so a failing step can be reached again. Adding,
    // removing or reordering a draw below changes all the drags that follow it.
    std::mt19937 random(20240521);
    // Gives 0 to n - 1. n must be above 0, as the remainder by zero is undefined; the callers
    // below see to it that they never pick from an empty group.
    const auto pick = [&random](int n) { return (int) (random() % (unsigned) n); };
    int singles = 0, severals = 0, groupMoves = 0;
    for (int step = 0; step < 300; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        // 0 drags a single preset, 1 a selection of several, 2 a group.
        const int kind = pick(3);
        if (kind == 2)
        {
            const int b = pick(numMovable);
            const int i = pick((int) model.groups.size());
            const bool before = pick(2) == 0;
            click(groups(), b);
            const auto drag = beginDrag(groups());
            // 3 pixels down is the upper half of the row and 16 the lower, reported as modes 3 and
            // 4. A group dropped on itself reports a mode too, and the model then leaves the order
            // alone.
            const int mode = dropAt(drag, groups(), at(groups(), i, before ? 3 : 16));
            ASSERT_EQ(mode, before ? 3 : 4);
            model.moveGroup(b, i, before);
            ++groupMoves;
        }
        else
        {
            // A preset drag needs a source with at least one preset, and earlier steps may have
            // emptied groups, so the candidates are gathered anew each time.
            std::vector<int> nonEmpty;
            for (int g = 0; g < numMovable; ++g)
                if (!model.presetsOf(g).empty())
                    nonEmpty.push_back(g);
            const int g = nonEmpty[(size_t) pick((int) nonEmpty.size())];
            const int n = (int) model.presetsOf(g).size();
            click(groups(), g);
            if (kind == 0)
            {
                const int k = pick(n);
                click(presets(), k);
                ASSERT_EQ(currentName(), model.presetsOf(g)[(size_t) k]);
                // An empty group has no row to drop before or after, so the drag then stays within
                // its own group.
                int h = pick(numMovable + 1);
                if (model.presetsOf(h).empty())
                    h = g;
                const int r = pick((int) model.presetsOf(h).size());
                const bool before = pick(2) == 0;
                const auto dragged = currentName();
                auto drag = beginDrag(presets());
                // Within its own group the right column is already shown; for another group the
                // drag has to open it first.
                if (h != g)
                    hoverGroup(drag, h);
                ASSERT_EQ(presets().getGroup(), h);
                auto& target = presets();
                ASSERT_EQ(dropAt(drag, target, at(target, r, before ? 2 : 17)), before ? 3 : 4);
                model.moveOne(g, k, h, r, before);
                EXPECT_EQ(currentName(), dragged);
                const int row = presets().getList().getSelectedRow(0);
                ASSERT_GE(row, 0);
                EXPECT_EQ(presets().getItemText(row), dragged) << "the dragged preset selected where it went";
                ++singles;
            }
            else
            {
                std::vector<int> rows;
                for (int r = 0; r < n; ++r)
                    if (pick(2) == 0)
                        rows.push_back(r);
                // Each row was taken with an even chance, which in a short group often leaves
                // none; the drag needs at least one.
                if (rows.empty())
                    rows.push_back(pick(n));
                // Clicking in random order makes the current preset, the last one clicked, any of
                // the selected ones rather than the lowest in the list.
                std::shuffle(rows.begin(), rows.end(), random);
                click(presets(), rows[0]);
                for (size_t i = 1; i < rows.size(); ++i)
                    ctrlClick(presets(), rows[i]);
                ASSERT_EQ(presets().getList().getNumSelectedRows(), (int) rows.size());
                const auto current = currentName();
                const int to = pick(numMovable + 1);
                auto drag = beginDrag(presets());
                // A single preset between rows would be a single move: it
                // goes onto the group's row.
                if (pick(2) == 0 || to == g || rows.size() == 1)
                {
                    ASSERT_EQ(dropAt(drag, groups(), at(groups(), to, 10)), 2);
                }
                else
                {
                    hoverGroup(drag, to);
                    auto& target = presets();
                    const int shown = target.getList().getNumRows();
                    // The row goes up to one past the last, so drops below the rows are included:
                    // with 5 rows shown it is 0 to 5. In a long group it stops at 12. The mode is
                    // 1 either way, as several presets go to the group's end wherever they are
                    // dropped in it.
                    ASSERT_EQ(dropAt(drag, target, at(target, pick(juce::jmin(shown, 12) + 1), 6)), 1);
                }
                // The rows are handed over in their clicked order; the model sorts them itself.
                model.moveSeveral(g, rows, to);
                EXPECT_EQ(currentName(), current);
                ++severals;
            }
        }

        // Same presets, same count, in the order the model says, groups consistent.
        ASSERT_EQ(groupNames().size(), model.groups.size());
        // Counts through the whole bank, so at each group it is the sum of the sizes before it. At
        // the outset G3, for example, has to start at 6 + 4 + 0 = 10.
        int index = 0;
        for (size_t gi = 0; gi < model.groups.size(); ++gi)
        {
            // These are assertions, not expectations: once bank and model differ, further steps
            // would compare nothing useful, so the test ends here.
            ASSERT_EQ(plugin->getGroupName((int) gi), model.groups[gi].name);
            ASSERT_EQ(plugin->getGroupSize((int) gi), (int) model.groups[gi].presets.size()) << model.groups[gi].name;
            ASSERT_EQ(plugin->getGroupStart((int) gi), index);
            for (const auto& name : model.groups[gi].presets)
                ASSERT_EQ(plugin->getPresetName(index++), name) << "at " << index - 1;
        }
        ASSERT_EQ(index, 128);
        ASSERT_EQ(plugin->currentNumber(), plugin->getCurrentPresetIndex());
        ASSERT_EQ(plugin->currentName(), currentName());
    }
    // With three equally likely kinds about 100 of each are expected in 300 steps. The counts
    // guard against a change that quietly leaves one kind out.
    EXPECT_GT(singles, 50);
    EXPECT_GT(severals, 50);
    EXPECT_GT(groupMoves, 50);
}

// Writes a picture of the window for the eye and checks one pixel of it. Index 4 is "Hard Snap",
// as "Electronic" starts at 3; the second preset selected with it shows a multiple selection.
TEST_F(PresetBrowserColumns, SnapshotWithSeveralGroups)
{
    start({ { "Acoustic Kits", { "Studio", "Room", "Brush Jazz" } },
            { "Electronic", { "Warm Boom", "Hard Snap", "Drum Box", "Clap Trap", "Laser Show" } },
            { "Empty", {} },
            { "Percussion", { "Congas", "Claves", "Maracas" } } },
          4);
    ctrlClick(presets(), 2);
    window->setVisible(true);
    guitest::writeSnapshot(*window, "PresetBrowserWindow");
    window->setVisible(false);
    const auto image = window->createComponentSnapshot(window->getLocalBounds());
    // The selected group's row in the group column shows the selection fill.
    const auto row = groups().getList().getRowPosition(1, true);
    // The row's rectangle is relative to the list, while the image covers the whole window, so the
    // point is converted. It keeps the row's middle height and takes x = 150, inside the 241
    // pixels of the group column.
    const auto p = window->getLocalPoint(&groups().getList(), row.getCentre().withX(150));
    EXPECT_EQ(image.getPixelAt(p.x, p.y), juce::Colour(0xffadadad));
}
