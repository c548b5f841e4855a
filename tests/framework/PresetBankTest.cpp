/*
 * Drives the preset bank through a whole plugin: selection, names, group queries, moves, copy and
 * paste, storing and clearing. The group tests read a small generated bank document, act on it and
 * compare preset order and group sizes with the expected ones. Reading puts the slots left over
 * from 128 into a last group called "Not used", which is why the expected sizes add up to 128. A
 * stored preset and the live parameters hold separate values, and many checks look at both to show
 * which one an action touched.
 */
#include "tests/framework/PresetTestPlugin.h"

#include "framework/BuiltInEvents.h"

#include <gtest/gtest.h>

namespace
{
// A bank document with groups G0, G1, ... of the given sizes, whose presets
// are named after their group and place ("a0", "a1", "b0", ...).
std::unique_ptr<juce::XmlElement> bankXml(const std::vector<int>& sizes)
{
    auto bank = std::make_unique<juce::XmlElement>("PresetBank");
    bank->setAttribute("name", "Test Bank");
    for (size_t g = 0; g < sizes.size(); ++g)
    {
        auto* group = bank->createNewChildElement("PresetGroup");
        group->setAttribute("name", "G" + juce::String(static_cast<int>(g)));
        for (int i = 0; i < sizes[g]; ++i)
        {
            auto* preset = group->createNewChildElement("Preset");
            // Presets of another application are skipped on reading, so this attribute is needed
            // for the presets to take a slot.
            preset->setAttribute("application", "Talvoren");
            // The letter comes from the group number, so an empty group still uses one up: sizes
            // 2, 0, 1 give a0, a1 and c0.
            preset->setAttribute("name",
                                 juce::String::charToString(static_cast<juce::juce_wchar>('a' + g)) + juce::String(i));
        }
    }
    return bank;
}

// A snapshot of the bank that can be compared as a whole. Group names and parameter values are not
// part of it, so tests that care about those check them separately.
struct BankPicture
{
    std::vector<juce::String> names;
    std::vector<int> sizes;
    bool operator==(const BankPicture& o) const { return names == o.names && sizes == o.sizes; }
};

// Only the first numNames presets are listed, but the sizes of all groups. The default of 8 takes
// in the five named presets of a 3 and 2 bank plus three slots of the group behind them.
BankPicture picture(const BasePluginOldStyle& plugin, int numNames = 8)
{
    BankPicture p;
    for (int i = 0; i < numNames; ++i)
        p.names.push_back(plugin.getPresetName(i));
    for (int g = 0; g < plugin.getNumGroups(); ++g)
        p.sizes.push_back(plugin.getGroupSize(g));
    return p;
}

// Turns literals into juce::String values, so that an expected order compares directly with the
// names in a picture.
std::vector<juce::String> names(std::initializer_list<const char*> list)
{
    std::vector<juce::String> out;
    for (auto* s : list)
        out.push_back(s);
    return out;
}
} // namespace

TEST(PresetBank, FreshBankHasBlankPresetsNoGroupsAndTheCurrentPresetParameters)
{
    PresetTestPlugin plugin;
    EXPECT_EQ(plugin.getBankName(), "Preset Bank");
    EXPECT_EQ(plugin.getNumGroups(), 0);
    // Samples the first slot, one in the middle and the last.
    for (int i : { 0, 64, 127 })
    {
        EXPECT_EQ(plugin.getPresetName(i), "Preset");
        // Blank presets hold 0 and not the default of the parameter, which is 0.5 here and appears
        // in the default record checked below.
        EXPECT_EQ(plugin.getPreset(i)->getValue(0), 0.0f);
        EXPECT_EQ(plugin.getGroupOfPreset(i), -1);
    }
    // An index outside the bank is answered with a null pointer or an empty name, so a caller of
    // getPreset has to check before using the result.
    EXPECT_EQ(plugin.getPreset(128), nullptr);
    EXPECT_EQ(plugin.getPresetName(-1), "");

    auto* number = plugin.parameterManager.getParameterByName("Current Preset Number");
    auto* name = plugin.parameterManager.getParameterByName("Current Preset Name");
    ASSERT_NE(number, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(number->getId(), 110000);
    EXPECT_EQ(name->getId(), 110001);
    EXPECT_FALSE(number->isAutomatable());
    EXPECT_FALSE(name->isAutomatable());

    // the default record starts from the definitions' defaults
    EXPECT_EQ(plugin.defaultPreset.getValue(0), 0.5f);
    EXPECT_EQ(plugin.defaultPreset.getValue(32), 1.0f);
    EXPECT_EQ(plugin.defaultPreset.getValue(49), 0.0f);
}

TEST(PresetBank, SelectionAppliesPresetsAndStopsAtTheEnds)
{
    PresetTestPlugin plugin;
    // This writes into the stored preset only; the live parameter keeps its default of 0.5 until
    // the preset is applied.
    plugin.getPreset(3)->setValue(0, 0.25f);
    plugin.setPresetName(3, "Three");

    // Setting the index updates the number and name parameters but leaves the sound alone. It is
    // selectPreset that also copies the stored values into the live parameters.
    plugin.setCurrentPresetIndex(3, true);
    EXPECT_EQ(plugin.currentNumber(), 3);
    EXPECT_EQ(plugin.currentName(), "Three");
    EXPECT_EQ(plugin.value(0), 0.5f) << "selecting the index alone applies nothing";

    plugin.selectPreset(3);
    EXPECT_EQ(plugin.value(0), 0.25f);

    // a program change to the current preset applies it again: edits are lost
    plugin.parameterManager.setNormalisedValueOf(0, 0.9f);
    plugin.selectPreset(3);
    EXPECT_EQ(plugin.value(0), 0.25f);

    // From 3, one step forward gives 4, then two steps back give 2, so both events are seen to
    // move the selection.
    plugin.handleEvent(builtinevents::selectNextPreset);
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 4);
    plugin.handleEvent(builtinevents::selectPreviousPreset);
    plugin.handleEvent(builtinevents::selectPreviousPreset);
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 2);

    // Stepping past either end stays where it is and does not wrap round to the other end.
    plugin.selectPreset(127);
    plugin.selectNextPreset();
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 127);
    plugin.selectPreset(0);
    plugin.selectPreviousPreset();
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 0);
    // Indexes outside 0 to 127 are ignored and not clamped: 128 would otherwise select 127, but
    // the current preset remains 0.
    plugin.selectPreset(128);
    plugin.setCurrentPresetIndex(-1, true);
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 0);
}

TEST(PresetBank, NameParameterAndCurrentPresetNameFollowEachOther)
{
    PresetTestPlugin plugin;
    // The plugin has to listen to its own parameters for this test, because a change of the name
    // parameter reaches the bank record through that notification.
    plugin.parameterManager.addListenerToAll(&plugin);
    plugin.selectPreset(5);
    plugin.setPresetName(5, "Kit");
    EXPECT_EQ(plugin.currentName(), "Kit");
    // Preset 6 is not the current one, so its new name goes into the bank without touching the
    // name parameter.
    plugin.setPresetName(6, "Other");
    EXPECT_EQ(plugin.currentName(), "Kit");

    // In the other direction the text lands on the preset that is current, here 5, and on no
    // neighbour.
    plugin.parameterManager.setTextOf(frameworkids::currentPresetNameId, "Renamed");
    EXPECT_EQ(plugin.getPresetName(5), "Renamed");
    EXPECT_EQ(plugin.getPresetName(6), "Other");

    NotificationCounter counter;
    plugin.parameterManager.addListenerTo(frameworkids::currentPresetNameId, &counter);
    // Setting the text that is already there notifies nobody, so the counter stays at 0.
    plugin.parameterManager.setTextOf(frameworkids::currentPresetNameId, "Renamed");
    EXPECT_EQ(counter.count, 0);
    // The counter is declared after the plugin and is therefore destroyed first; it has to be
    // taken off the parameter while it still exists.
    plugin.parameterManager.getParameterById(frameworkids::currentPresetNameId)->removeListener(&counter);
}

TEST(PresetBank, GroupQueries)
{
    PresetTestPlugin plugin;
    // This gives G0 slots 0 and 1, G1 none, G2 slots 2 to 4, and the last group the other 123.
    plugin.readPresetBank(*bankXml({ 2, 0, 3 }));
    ASSERT_EQ(plugin.getNumGroups(), 4);
    EXPECT_EQ(plugin.getGroupName(3), "Not used");
    EXPECT_EQ(plugin.getGroupSize(3), 123);
    EXPECT_EQ(plugin.getGroupStart(2), 2);
    // The end is the last slot of the group, start + size - 1. For the empty G1 that is 2 + 0 - 1
    // = 1.
    EXPECT_EQ(plugin.getGroupEnd(1), 1) << "an empty group ends before it starts";
    EXPECT_EQ(plugin.getGroupStart(4), -1);
    EXPECT_EQ(plugin.getGroupEnd(-1), -1);
    EXPECT_EQ(plugin.getGroupOfPreset(1), 0);
    EXPECT_EQ(plugin.getGroupOfPreset(2), 2) << "the empty group is passed over";
    EXPECT_EQ(plugin.getGroupOfPreset(127), 3);
    // G2 starts at 2 and has three places, so place 2 is slot 4 while place 3 is refused with -1.
    EXPECT_EQ(plugin.getPresetIndex(2, 2), 4);
    EXPECT_EQ(plugin.getPresetIndex(2, 3), -1);
    EXPECT_EQ(plugin.getPresetIndex(1, 0), -1);
    // Unlike getPresetIndex, this lookup is not held to the size of the group: 0 + 2 is slot 2,
    // which belongs to G2. It is bounded by the bank, so 5 + 123 = 128 gives an empty name.
    EXPECT_EQ(plugin.getPresetNameInGroup(0, 2), "c0") << "reads on into the next group";
    EXPECT_EQ(plugin.getPresetNameInGroup(3, 123), "");
    EXPECT_EQ(plugin.getPresetNameInGroup(5, 0), "");

    // A group can be inserted only in front of an existing one. With four groups index 4 would
    // append, and it is refused just as -1 is.
    plugin.insertGroup(4);
    plugin.insertGroup(-1);
    EXPECT_EQ(plugin.getNumGroups(), 4);
    // The new group takes index 1 and the former G1 moves up to 2. It starts with size 0, so no
    // preset changes its slot.
    plugin.insertGroup(1);
    EXPECT_EQ(plugin.getNumGroups(), 5);
    EXPECT_EQ(plugin.getGroupName(1), "New Group");
    EXPECT_EQ(plugin.getGroupSize(1), 0);
    EXPECT_EQ(plugin.getGroupName(2), "G1");
    plugin.setGroupName(1, "Kicks");
    // There are only five groups at this point, so the call finds no group 9 and does nothing.
    plugin.setGroupName(9, "Nothing");
    EXPECT_EQ(plugin.getGroupName(1), "Kicks");
}

TEST(PresetBank, MovePresetWithinAndAcrossGroups)
{
    // groups G0 = a0 a1 a2, G1 = b0 b1, then "Not used"
    struct Case
    {
        // The target index is where the preset stands after the move. Taking a1 from slot 1 to 2
        // into G1 first shortens G0 to two presets, so slot 2 is then the first place of G1.
        int from, to, fromGroup, toGroup;
        std::vector<juce::String> order;
        std::vector<int> sizes;
    };
    const std::vector<Case> cases = {
        { 0, 2, 0, 0, names({ "a1", "a2", "a0", "b0", "b1" }), { 3, 2, 123 } },
        { 2, 0, 0, 0, names({ "a2", "a0", "a1", "b0", "b1" }), { 3, 2, 123 } },
        // to the start of the next group, and to its end
        { 1, 2, 0, 1, names({ "a0", "a2", "a1", "b0", "b1" }), { 2, 3, 123 } },
        { 0, 4, 0, 1, names({ "a1", "a2", "b0", "b1", "a0" }), { 2, 3, 123 } },
        // back to the end of the earlier group, and to its start
        { 4, 3, 1, 0, names({ "a0", "a1", "a2", "b1", "b0" }), { 4, 1, 123 } },
        { 3, 0, 1, 0, names({ "b0", "a0", "a1", "a2", "b1" }), { 4, 1, 123 } },
        // at its own index across a border: only the group changes
        { 2, 2, 0, 1, names({ "a0", "a1", "a2", "b0", "b1" }), { 2, 3, 123 } },
        { 3, 3, 1, 0, names({ "a0", "a1", "a2", "b0", "b1" }), { 4, 1, 123 } },
    };
    for (const auto& c : cases)
    {
        // Each case starts from a new plugin, since a move would otherwise shift the slots the
        // next case counts on.
        PresetTestPlugin plugin;
        plugin.readPresetBank(*bankXml({ 3, 2 }));
        plugin.movePreset(c.from, c.to, c.fromGroup, c.toGroup);
        const auto after = picture(plugin, 5);
        EXPECT_EQ(after.names, c.order) << c.from << " -> " << c.to;
        EXPECT_EQ(after.sizes, c.sizes) << c.from << " -> " << c.to;
    }
}

TEST(PresetBank, MovesWhoseIndexesDoNotFitTheGroupsChangeNothing)
{
    struct Case
    {
        int from, to, fromGroup, toGroup;
    };
    // Landing ranges are counted after the preset has left its group. With sizes 3 and 2, a preset
    // of G0 may land in G1 at 2 to 4, and one of G1 may land in G0 at 0 to 3. Only groups 0 to 2
    // exist, and slot 128 is one past the last.
    const std::vector<Case> cases = {
        { 1, 1, 0, 1 }, // equal indexes across groups, but not at the border
        { 1, 1, 0, 0 }, // equal indexes in one group
        { 3, 0, 0, 0 }, // fromIndex outside its group
        { 0, 3, 0, 0 }, // toIndex outside the same group
        { 0, 6, 0, 1 }, // beyond the end of the later group
        { 0, 1, 0, 1 }, // said to join G1 but landing inside G0
        { 3, 4, 1, 0 }, // said to join G0 but landing inside G1
        { 0, 1, 0, 3 }, // no such group
        { -1, 1, 0, 0 }, { 0, 128, 0, 2 },
    };
    for (const auto& c : cases)
    {
        PresetTestPlugin plugin;
        plugin.readPresetBank(*bankXml({ 3, 2 }));
        const auto before = picture(plugin);
        plugin.movePreset(c.from, c.to, c.fromGroup, c.toGroup);
        EXPECT_EQ(picture(plugin), before) << c.from << " -> " << c.to;
    }

    PresetTestPlugin plugin;
    plugin.readPresetBank(*bankXml({ 3, 2 }));
    const auto before = picture(plugin);
    juce::SparseSet<int> beyond;
    // The selection counts places within the source group. This one holds 1, 2 and 3, but G0 has
    // only places 0 to 2, so the whole selection is refused and not just the place that does not
    // fit.
    beyond.addRange({ 1, 4 });
    plugin.movePresetsToGroup(1, 0, beyond);
    juce::SparseSet<int> one;
    one.addRange({ 0, 1 });
    // The target group is the first argument and the source the second. Here they are the same,
    // the next call names a missing target, and the one after it has nothing selected.
    plugin.movePresetsToGroup(0, 0, one);
    plugin.movePresetsToGroup(5, 0, one);
    plugin.movePresetsToGroup(1, 0, {});
    plugin.moveGroup(0, 3);
    plugin.moveGroup(1, 1);
    // One comparison covers all the calls since the picture was taken, because none of them may
    // change anything.
    EXPECT_EQ(picture(plugin), before);

    // a fresh bank has no groups to move between
    PresetTestPlugin fresh;
    fresh.movePreset(0, 1, 0, 0);
    fresh.moveGroup(0, 1);
    EXPECT_EQ(fresh.getNumGroups(), 0);
}

TEST(PresetBank, MovePresetsToGroupKeepsTheirOrderInBothDirections)
{
    PresetTestPlugin plugin;
    plugin.readPresetBank(*bankXml({ 4, 2 }));
    juce::SparseSet<int> selection;
    // Ranges exclude their end, so together these select places 0, 2 and 3 and leave a1 behind.
    selection.addRange({ 0, 1 });
    selection.addRange({ 2, 4 });
    plugin.movePresetsToGroup(1, 0, selection); // a0, a2, a3 to the end of G1
    EXPECT_EQ(picture(plugin, 6).names, names({ "a1", "b0", "b1", "a0", "a2", "a3" }));
    EXPECT_EQ(picture(plugin, 6).sizes, (std::vector<int> { 1, 5, 122 }));

    juce::SparseSet<int> back;
    // Places count from the start of G1, which now reads b0 b1 a0 a2 a3. Places 1, 3 and 4 are
    // therefore b1, a2 and a3, although the same numbers as bank slots would mean b0, a0 and a2.
    back.addRange({ 1, 2 });
    back.addRange({ 3, 5 });
    plugin.movePresetsToGroup(0, 1, back); // b1, a2, a3 to the end of G0
    EXPECT_EQ(picture(plugin, 6).names, names({ "a1", "b1", "a2", "a3", "b0", "a0" }));
    EXPECT_EQ(picture(plugin, 6).sizes, (std::vector<int> { 4, 2, 122 }));
}

TEST(PresetBank, MoveGroupCarriesItsPresetsAsOneBlock)
{
    PresetTestPlugin plugin;
    plugin.readPresetBank(*bankXml({ 2, 3, 1 })); // P, Q, R
    // The second argument is the position the group has afterwards: G1 and G2 each move one
    // forward and G0 becomes the last of the three named groups.
    plugin.moveGroup(0, 2);
    EXPECT_EQ(picture(plugin, 6).names, names({ "b0", "b1", "b2", "c0", "a0", "a1" }));
    EXPECT_EQ(plugin.getGroupName(0), "G1");
    EXPECT_EQ(plugin.getGroupName(1), "G2");
    EXPECT_EQ(plugin.getGroupName(2), "G0");

    PresetTestPlugin other;
    other.readPresetBank(*bankXml({ 2, 3, 1 }));
    // The opposite direction: the single preset of G2 goes to the front and the five before it
    // shift back by one.
    other.moveGroup(2, 0);
    EXPECT_EQ(picture(other, 6).names, names({ "c0", "a0", "a1", "b0", "b1", "b2" }));
    EXPECT_EQ(picture(other, 6).sizes, (std::vector<int> { 1, 2, 3, 122 }));

    // an empty group changes only the group order
    PresetTestPlugin empty;
    empty.readPresetBank(*bankXml({ 2, 0, 1 }));
    empty.moveGroup(1, 0);
    EXPECT_EQ(picture(empty, 3).names, names({ "a0", "a1", "c0" }));
    EXPECT_EQ(empty.getGroupName(0), "G1");
}

TEST(PresetBank, TheCurrentRecordStaysCurrentThroughMovesWithoutNotification)
{
    PresetTestPlugin plugin;
    plugin.readPresetBank(*bankXml({ 2, 3, 1 }));
    plugin.selectPreset(1); // a1
    // Listening starts only after the selection above, so the change of number and name that it
    // causes is not counted.
    NotificationCounter counter;
    plugin.parameterManager.addListenerTo(frameworkids::currentPresetNumberId, &counter);
    plugin.parameterManager.addListenerTo(frameworkids::currentPresetNameId, &counter);

    // The order becomes b0 b1 b2 c0 a0 a1, so the current a1 is now at slot 5.
    plugin.moveGroup(0, 2);
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 5);
    plugin.movePreset(5, 4, 2, 2);
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 4);
    juce::SparseSet<int> selection;
    // After the previous move a1 is the first preset of group 2, so place 0 selects it. It goes to
    // the end of group 0, behind b2, and ends up at slot 3.
    selection.addRange({ 0, 1 });
    plugin.movePresetsToGroup(0, 2, selection);
    EXPECT_EQ(plugin.getPresetName(plugin.getCurrentPresetIndex()), "a1");
    EXPECT_EQ(plugin.currentNumber(), plugin.getCurrentPresetIndex());
    EXPECT_EQ(plugin.currentName(), "a1");
    // The number parameter has followed the moves, yet no listener was told. A listener that needs
    // to know about moves cannot rely on these two parameters.
    EXPECT_EQ(counter.count, 0);
    plugin.parameterManager.getParameterById(frameworkids::currentPresetNumberId)->removeListener(&counter);
    plugin.parameterManager.getParameterById(frameworkids::currentPresetNameId)->removeListener(&counter);
}

TEST(PresetBank, CopyPasteAndStoreUseTheLiveValues)
{
    PresetTestPlugin plugin;
    plugin.handleEvent(builtinevents::pasteCopiedPreset); // paste before any copy
    EXPECT_EQ(plugin.getPresetName(0), "Preset");
    EXPECT_EQ(plugin.getPreset(0)->getValue(0), 0.0f);

    plugin.setPresetName(0, "Deep");
    plugin.selectPreset(0);
    plugin.parameterManager.setNormalisedValueOf(0, 0.8f); // edited, not stored
    // The copy takes the live value 0.8 and not the stored 0. The record of preset 0 stays as it
    // was, since copying stores nothing in the bank.
    plugin.handleEvent(builtinevents::copyCurrentPreset);
    EXPECT_EQ(plugin.getPreset(0)->getValue(0), 0.0f);

    // Selecting preset 7 replaces the live values with its own, so the 0.8 that returns below can
    // come only from the copy.
    plugin.selectPreset(7);
    EXPECT_EQ(plugin.value(0), 0.0f);
    // Pasting writes the copied values and the name with its suffix into the current record and
    // also applies them, so record and live parameters agree afterwards.
    plugin.handleEvent(builtinevents::pasteCopiedPreset);
    EXPECT_EQ(plugin.getPresetName(7), "Deep_copy");
    EXPECT_EQ(plugin.currentName(), "Deep_copy");
    EXPECT_EQ(plugin.getPreset(7)->getValue(0), 0.8f);
    EXPECT_EQ(plugin.value(0), 0.8f);

    plugin.parameterManager.setNormalisedValueOf(1, 0.3f);
    // Storing takes the live values into the current record but keeps its name, so no second
    // suffix is added.
    plugin.handleEvent(builtinevents::storeCurrentPreset);
    EXPECT_EQ(plugin.getPreset(7)->getValue(1), 0.3f);
    EXPECT_EQ(plugin.getPresetName(7), "Deep_copy");
}

TEST(PresetBank, AutomaticStoringWritesSoundParametersOnly)
{
    PresetTestPlugin plugin;
    // Automatic storing is driven by parameter notifications, so the plugin must be registered as
    // a listener before any edit.
    plugin.parameterManager.addListenerToAll(&plugin);
    plugin.selectPreset(2);
    plugin.parameterManager.setNormalisedValueOf(0, 0.7f);
    EXPECT_EQ(plugin.getPreset(2)->getValue(0), 0.0f) << "on demand by default";

    // With 0, each edit of a sound parameter goes straight into the current preset; until now the
    // edit above stayed in the live parameters.
    plugin.presetStoringOnDemand = 0;
    plugin.parameterManager.setNormalisedValueOf(0, 0.6f);
    // A preset holds parameters 0 to 57. The edit of 57 is stored, while that of 58 lies just
    // outside and leaves the record at 0.
    plugin.parameterManager.setNormalisedValueOf(57, 0.4f);
    plugin.parameterManager.setNormalisedValueOf(58, 0.9f);
    EXPECT_EQ(plugin.getPreset(2)->getValue(0), 0.6f);
    EXPECT_EQ(plugin.getPreset(2)->getValue(57), 0.4f);
    EXPECT_EQ(plugin.getPreset(2)->getValue(58), 0.0f);
    EXPECT_EQ(plugin.getPreset(3)->getValue(0), 0.0f);
}

TEST(PresetBank, ClearingNamesEveryPresetAndAppliesNothing)
{
    PresetTestPlugin plugin;
    plugin.readPresetBank(*bankXml({ 2, 3 }));
    plugin.selectPreset(4);
    plugin.parameterManager.setNormalisedValueOf(0, 0.9f);
    // Each preset gets its index as part of its name and the values of the default record, such as
    // 1 for parameter 32.
    plugin.clearPresetBank();
    EXPECT_EQ(plugin.getPresetName(0), "Preset 0");
    EXPECT_EQ(plugin.getPresetName(127), "Preset 127");
    EXPECT_EQ(plugin.getPreset(100)->getValue(32), 1.0f);
    // A cleared bank has one group over all 128 slots, whereas a fresh bank has no groups at all.
    ASSERT_EQ(plugin.getNumGroups(), 1);
    EXPECT_EQ(plugin.getGroupName(0), "Not used");
    EXPECT_EQ(plugin.getGroupSize(0), 128);
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 4);
    EXPECT_EQ(plugin.value(0), 0.9f);
    // The edited 0.9 survives the clearing. Only this call brings the default 0.5 of the cleared
    // preset 4 into the live parameters.
    plugin.applyPreset();
    EXPECT_EQ(plugin.value(0), 0.5f);
    EXPECT_EQ(plugin.currentName(), "Preset 4");
}
