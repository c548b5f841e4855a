// The bank alone, without a processor: records in groups, moved with the
// current preset following its record.
#include "framework/PresetBank.h"
#include "framework/XmlReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Matches the sum of the group sizes set below, 3 + 2 + 1, so the three groups cover each slot of
// the bank.
constexpr int numPresets = 6;

// Groups A (a0 a1 a2), B (b0 b1) and C (c0), the current preset a1.
struct Model
{
    // Presets are named by slot before the groups exist. A group record holds a name and a size,
    // so membership follows from position: A takes slots 0 to 2, which makes slot 3 the first of
    // B.
    Model()
    {
        const char* const names[] = { "a0", "a1", "a2", "b0", "b1", "c0" };
        for (int i = 0; i < numPresets; ++i)
            bank.renamePreset(i, names[i]);
        std::vector<std::unique_ptr<PresetGroupRecord>> groups;
        groups.push_back(std::make_unique<PresetGroupRecord>("A", 3));
        groups.push_back(std::make_unique<PresetGroupRecord>("B", 2));
        groups.push_back(std::make_unique<PresetGroupRecord>("C", 1));
        bank.setGroups(groups, "Model");
    }

    // Renders groups and presets as one line, so that a single string comparison checks group
    // order, sizes and preset order together. An empty group leaves just its name and colon.
    juce::String picture() const
    {
        juce::String text;
        for (int g = 0; g < bank.getNumGroups(); ++g)
        {
            text << bank.getGroupName(g) << ":";
            for (int i = 0; i < bank.getGroupSize(g); ++i)
                text << " " << bank.getPresetNameInGroup(g, i);
            text << (g + 1 < bank.getNumGroups() ? " | " : "");
        }
        return text;
    }

    // Ties the bank to this model's two atomics: a move writes the new index and generation
    // through it, and the tests read both members afterwards.
    PresetBank::Current current() { return { index, generation }; }

    PresetBank bank { numPresets, 2 };
    std::atomic<int> index { 1 };
    std::atomic<unsigned> generation { 0 };
};
} // namespace

TEST(PresetBankModel, MovesKeepTheGroupsWholeAndTheCurrentPresetFollowsItsRecord)
{
    using Move = std::function<bool(Model&)>;
    // Here moved is the expected return value and also tells whether the generation must change; a
    // refused move expects the starting picture.
    const struct
    {
        const char* what;
        Move move;
        bool moved;
        const char* after;
        const char* current;
    } cases[] = {
        { "within a group", [](Model& m) { return m.bank.movePreset(0, 2, 0, 0, m.current()); }, true,
          "A: a1 a2 a0 | B: b0 b1 | C: c0", "a1" },
        { "into the next group", [](Model& m) { return m.bank.movePreset(1, 4, 0, 1, m.current()); }, true,
          "A: a0 a2 | B: b0 b1 a1 | C: c0", "a1" },
        { "the last of a group becomes the first of the next",
          [](Model& m) { return m.bank.movePreset(2, 2, 0, 1, m.current()); }, true, "A: a0 a1 | B: a2 b0 b1 | C: c0",
          "a1" },
        { "beyond the target group", [](Model& m) { return m.bank.movePreset(0, 5, 0, 1, m.current()); }, false,
          "A: a0 a1 a2 | B: b0 b1 | C: c0", "a1" },
        { "from outside its group", [](Model& m) { return m.bank.movePreset(3, 0, 0, 0, m.current()); }, false,
          "A: a0 a1 a2 | B: b0 b1 | C: c0", "a1" },
        { "a selection into a later group",
          [](Model& m) {
              // The range excludes its end, so this selects places 0 and 1 of group A. The target
              // group comes first in the call, the source second.
              juce::SparseSet<int> selection;
              selection.addRange({ 0, 2 });
              return m.bank.movePresetsToGroup(2, 0, selection, m.current());
          },
          true, "A: a2 | B: b0 b1 | C: c0 a0 a1", "a1" },
        { "a group to the end", [](Model& m) { return m.bank.moveGroup(0, 2, m.current()); }, true,
          "B: b0 b1 | C: c0 | A: a0 a1 a2", "a1" },
        { "a group onto itself", [](Model& m) { return m.bank.moveGroup(1, 1, m.current()); }, false,
          "A: a0 a1 a2 | B: b0 b1 | C: c0", "a1" },
    };
    for (const auto& c : cases)
    {
        Model m;
        const unsigned before = m.generation;
        EXPECT_EQ(c.move(m), c.moved) << c.what;
        EXPECT_EQ(m.picture(), c.after) << c.what;
        // The index may differ while the name must not: in the first case a0 leaves slot 0, so a1
        // slides from index 1 to 0.
        EXPECT_EQ(m.bank.getPresetName(m.index), c.current) << c.what;
        // The generation must change on a successful move and stay put on a refused one.
        EXPECT_EQ(m.generation != before, c.moved) << c.what;
    }
}

TEST(PresetBankModel, OnlyAnEmptyGroupIsRemovedAndARenameReportsAChange)
{
    Model m;
    m.bank.insertGroup(1);
    EXPECT_EQ(m.picture(), "A: a0 a1 a2 | New Group: | B: b0 b1 | C: c0");
    // Group 0 still holds presets and group 9 does not exist, so both are refused; the new group
    // at 1 is empty and goes.
    EXPECT_FALSE(m.bank.removeGroupIfEmpty(0));
    EXPECT_FALSE(m.bank.removeGroupIfEmpty(9));
    EXPECT_TRUE(m.bank.removeGroupIfEmpty(1));
    EXPECT_EQ(m.picture(), "A: a0 a1 a2 | B: b0 b1 | C: c0");

    // False covers two cases here: the name is already the same, or the index is one past the last
    // preset.
    EXPECT_FALSE(m.bank.renamePreset(0, "a0"));
    EXPECT_FALSE(m.bank.renamePreset(numPresets, "x"));
    EXPECT_TRUE(m.bank.renamePreset(0, "kick"));
    EXPECT_EQ(m.bank.getGroupOfPreset(5), 2);
    // B starts at slot 3, so its place 1 is slot 4. Place 2 equals the size of B and gives -1,
    // although slot 5 exists.
    EXPECT_EQ(m.bank.getPresetIndex(1, 1), 4);
    EXPECT_EQ(m.bank.getPresetIndex(1, 2), -1);
}

// Whatever the editor does, the bank stays within what a document may hold,
// so that a saved bank always loads again.
TEST(PresetBankModel, GroupsAndNamesStayWithinTheDocumentBounds)
{
    Model m;
    // The assertion also ends the loop: if an insertion failed below the maximum, the count would
    // stop growing and the loop would never finish.
    while (m.bank.getNumGroups() < PresetBank::maximumGroups)
        ASSERT_TRUE(m.bank.insertGroup(1));
    EXPECT_FALSE(m.bank.insertGroup(1));
    EXPECT_EQ(m.bank.getNumGroups(), PresetBank::maximumGroups);

    // The repeated character takes two bytes in UTF-8, so the checks below show that the limit
    // counts characters and never cuts one in half.
    const auto longName = juce::String::repeatedString(juce::CharPointer_UTF8("\xc3\xa9"), 1000);
    EXPECT_TRUE(m.bank.renamePreset(0, longName));
    EXPECT_EQ(m.bank.getPresetName(0), longName.substring(0, xmlreader::maximumNameLength));
    m.bank.setGroupName(0, longName);
    EXPECT_EQ(m.bank.getGroupName(0).length(), xmlreader::maximumNameLength);
}
