/*
 * Keeps the records in bank order and lays the groups over them as plain sizes, so a group's start
 * is the sum of the sizes before it. Reordering rotates the record pointers and adjusts sizes or
 * the order of groups. Each move first checks its arguments and that the sizes add up to the
 * number of presets, then takes the records' lock, notes the current record by its address,
 * reorders, and looks up where that record went. Where both locks are held, the records' lock is
 * taken first; keep that order, or two threads could deadlock.
 */
#include "framework/PresetBank.h"

#include "framework/XmlReader.h"

#include <algorithm>

PresetBank::PresetBank(int presets, int numValues) : numPresets(juce::jmax(0, presets))
{
    // Each record is allocated on its own, so reordering moves pointers and a record keeps its
    // address, which is how the moves find the current preset again.
    records.reserve(static_cast<size_t>(numPresets));
    for (int i = 0; i < numPresets; ++i)
        records.push_back(std::make_unique<PresetRecord>(numValues));
}

//==============================================================================
// Records

juce::String PresetBank::getPresetName(int index) const
{
    const HandOver sl(recordsLock);
    return isPresetIndex(index) ? records[static_cast<size_t>(index)]->getName() : juce::String();
}

namespace
{
juce::String withinNameBound(const juce::String& name)
{
    return name.length() > xmlreader::maximumNameLength ? name.substring(0, xmlreader::maximumNameLength) : name;
}
} // namespace

bool PresetBank::renamePreset(int index, const juce::String& name)
{
    // Cut before the comparison, so a long name whose cut form equals the present one counts as no
    // change. Doing it here also keeps the text work outside the lock.
    const auto bounded = withinNameBound(name);
    const HandOver sl(recordsLock);
    if (!isPresetIndex(index) || records[static_cast<size_t>(index)]->getName() == bounded)
        return false;
    records[static_cast<size_t>(index)]->setName(bounded);
    return true;
}

PresetRecord* PresetBank::getPreset(int index) const
{
    const HandOver sl(recordsLock);
    return isPresetIndex(index) ? records[static_cast<size_t>(index)].get() : nullptr;
}

bool PresetBank::copyPreset(int index, PresetRecord& destination) const
{
    const HandOver sl(recordsLock);
    if (!isPresetIndex(index))
        return false;
    // The assignment fills the destination's own array, so a destination with fewer values
    // receives only as many as it holds.
    destination = *records[static_cast<size_t>(index)];
    return true;
}

void PresetBank::takeRecords(std::vector<PresetRecord>& staged)
{
    const HandOver sl(recordsLock);
    // With fewer staged records than the bank holds, the remaining records keep their names and
    // values.
    for (size_t i = 0; i < records.size() && i < staged.size(); ++i)
        records[i]->takeFrom(staged[i]);
}

bool PresetBank::takeRecord(int index, PresetRecord& staged)
{
    const HandOver sl(recordsLock);
    if (!isPresetIndex(index))
        return false;
    records[static_cast<size_t>(index)]->takeFrom(staged);
    return true;
}

//==============================================================================
// Groups

juce::String PresetBank::getBankName() const
{
    const juce::ScopedLock sl(groupsLock);
    return bankName;
}

int PresetBank::getNumGroups() const
{
    const juce::ScopedLock sl(groupsLock);
    return static_cast<int>(groups.size());
}

juce::String PresetBank::getGroupName(int group) const
{
    const juce::ScopedLock sl(groupsLock);
    if (group < 0 || group >= static_cast<int>(groups.size()))
        return {};
    return groups[static_cast<size_t>(group)]->name;
}

void PresetBank::setGroupName(int group, const juce::String& name)
{
    const juce::ScopedLock sl(groupsLock);
    if (group >= 0 && group < static_cast<int>(groups.size()))
        groups[static_cast<size_t>(group)]->name = withinNameBound(name);
}

int PresetBank::getGroupSize(int group) const
{
    const juce::ScopedLock sl(groupsLock);
    if (group < 0 || group >= static_cast<int>(groups.size()))
        return 0;
    return groups[static_cast<size_t>(group)]->numPresets;
}

int PresetBank::getGroupStart(int group) const
{
    const juce::ScopedLock sl(groupsLock);
    if (group < 0 || group >= static_cast<int>(groups.size()))
        return -1;
    int start = 0;
    // With sizes 4, 3 and 5, group 2 starts at 4 + 3 = 7.
    for (int g = 0; g < group; ++g)
        start += groups[static_cast<size_t>(g)]->numPresets;
    return start;
}

int PresetBank::getGroupEnd(int group) const
{
    // Held across both calls so that start and size belong to the same state; the lock is
    // re-entrant. The end is inclusive, so an empty group starting at 4 ends at 3.
    const juce::ScopedLock sl(groupsLock);
    const int start = getGroupStart(group);
    return start < 0 ? -1 : start + getGroupSize(group) - 1;
}

int PresetBank::getGroupOfPreset(int index) const
{
    if (!isPresetIndex(index))
        return -1;
    const juce::ScopedLock sl(groupsLock);
    // The first group whose running end lies above the index holds it, which passes over empty
    // groups. With sizes 4, 0 and 3 the ends are 4, 4 and 7, so index 4 is in group 2. An index
    // beyond the last end belongs to no group.
    int end = 0;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        end += groups[g]->numPresets;
        if (index < end)
            return static_cast<int>(g);
    }
    return -1;
}

int PresetBank::getPresetIndex(int group, int indexInGroup) const
{
    const juce::ScopedLock sl(groupsLock);
    const int start = getGroupStart(group);
    // The last test matters when the group sizes add up to more than the bank holds.
    if (start < 0 || indexInGroup < 0 || indexInGroup >= getGroupSize(group) || start + indexInGroup >= numPresets)
        return -1;
    return start + indexInGroup;
}

juce::String PresetBank::getPresetNameInGroup(int group, int indexInGroup) const
{
    const int start = getGroupStart(group);
    return start < 0 ? juce::String() : getPresetName(start + indexInGroup);
}

int PresetBank::totalGroupSize() const
{
    const juce::ScopedLock sl(groupsLock);
    int total = 0;
    for (const auto& g : groups)
        total += g->numPresets;
    return total;
}

bool PresetBank::insertGroup(int position)
{
    const juce::ScopedLock sl(groupsLock);
    // The position must be that of an existing group, so nothing is added behind the last group or
    // to a bank without groups.
    if (position < 0 || position >= static_cast<int>(groups.size()) || static_cast<int>(groups.size()) >= maximumGroups)
        return false;
    groups.insert(groups.begin() + position, std::make_unique<PresetGroupRecord>("New Group", 0));
    return true;
}

bool PresetBank::removeGroupIfEmpty(int group)
{
    const juce::ScopedLock sl(groupsLock);
    // Only an empty group may go, so the sum of the sizes and the starts of the other groups stay
    // as they are.
    if (group < 0 || group >= static_cast<int>(groups.size()) || groups[static_cast<size_t>(group)]->numPresets != 0)
        return false;
    groups.erase(groups.begin() + group);
    return true;
}

std::vector<PresetGroupRecord> PresetBank::getGroups() const
{
    const juce::ScopedLock sl(groupsLock);
    std::vector<PresetGroupRecord> copies;
    copies.reserve(groups.size());
    for (const auto& g : groups)
        copies.push_back(*g);
    return copies;
}

void PresetBank::setGroups(std::vector<std::unique_ptr<PresetGroupRecord>>& newGroups, const juce::String& name)
{
    const juce::ScopedLock sl(groupsLock);
    // The caller receives the old groups through the swap, so they are freed outside the lock.
    groups.swap(newGroups);
    bankName = name;
}

//==============================================================================
// Reordering

void PresetBank::moveRecord(int from, int to)
{
    // The moves call this with the lock already held, which works because it is re-entrant. Both
    // indices must be inside the bank. For A B C D E, moving 1 to 3 gives A C D B E, and moving 3
    // to 1 gives A D B C E; the records between shift by one place.
    const HandOver sl(recordsLock);
    auto begin = records.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else if (from > to)
        std::rotate(begin + to, begin + from, begin + from + 1);
}

int PresetBank::positionOfRecord(const PresetRecord* record) const
{
    const HandOver sl(recordsLock);
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].get() == record)
            return static_cast<int>(i);
    return -1;
}

void PresetBank::follow(const PresetRecord* record, Current current) const
{
    // The index is stored before the generation rises, so a thread that sees the new generation
    // also sees this index or a later one. The generation rises even when the index comes out the
    // same.
    current.index = positionOfRecord(record);
    ++current.generation;
}

bool PresetBank::movePreset(int fromIndex, int toIndex, int fromGroup, int toGroup, Current current)
{
    // Across a group border the preset may stay at its index and change only
    // its group (the last of a group becoming the first of the next).
    if (!isPresetIndex(fromIndex) || !isPresetIndex(toIndex) || (fromIndex == toIndex && fromGroup == toGroup))
        return false;
    // Unless the sizes add up to the number of presets, starts and ends computed from them would
    // not match the records.
    const int numGroups = getNumGroups();
    if (fromGroup < 0 || fromGroup >= numGroups || toGroup < 0 || toGroup >= numGroups
        || totalGroupSize() != numPresets)
        return false;

    // The preset must come from its group and land inside the target group as
    // it will stand after the move; anything else would leave a group
    // holding presets that the move gave to another.
    const int fromStart = getGroupStart(fromGroup);
    const int fromEnd = getGroupEnd(fromGroup);
    const int toStart = getGroupStart(toGroup);
    const int toEnd = getGroupEnd(toGroup);
    if (fromIndex < fromStart || fromIndex > fromEnd)
        return false;
    // Leaving an earlier group shifts the target's start down by one; coming from a later group
    // shifts its end up by one. With sizes 4 and 3, a move from group 0 to group 1 may land on 3
    // to 6, and a move the other way on 0 to 4. An empty target accepts exactly one index.
    int lowest = toStart, highest = toEnd;
    if (fromGroup < toGroup)
        lowest = toStart - 1;
    else if (fromGroup > toGroup)
        highest = toEnd + 1;
    if (toIndex < lowest || toIndex > highest)
        return false;

    const HandOver sl(recordsLock);
    // Noted before the records move, since afterwards the old index may name another record. The
    // current index must be inside the bank here.
    const auto* currentRecord = records[static_cast<size_t>(current.index.load())].get();
    if (fromGroup != toGroup)
    {
        const juce::ScopedLock groupsSection(groupsLock);
        groups[static_cast<size_t>(fromGroup)]->numPresets -= 1;
        groups[static_cast<size_t>(toGroup)]->numPresets += 1;
    }
    moveRecord(fromIndex, toIndex);
    follow(currentRecord, current);
    return true;
}

bool PresetBank::movePresetsToGroup(int toGroup, int fromGroup, const juce::SparseSet<int>& selection, Current current)
{
    const int numGroups = getNumGroups();
    if (toGroup < 0 || toGroup >= numGroups || fromGroup < 0 || fromGroup >= numGroups || toGroup == fromGroup
        || selection.isEmpty() || totalGroupSize() != numPresets)
        return false;
    // The selection counts from the start of the source group, and the range's end is exclusive,
    // so it may equal the group's size.
    const auto range = selection.getTotalRange();
    if (range.getStart() < 0 || range.getEnd() > getGroupSize(fromGroup))
        return false;

    const int s = getGroupStart(fromGroup);
    // One past the target's last preset: the moved presets are appended there in their old order.
    int e = getGroupStart(toGroup) + getGroupSize(toGroup);
    const int n = selection.size();
    const HandOver sl(recordsLock);
    const auto* currentRecord = records[static_cast<size_t>(current.index.load())].get();
    // Each walk moves only records that no later step still has to find.
    if (fromGroup < toGroup)
    {
        // Going backwards leaves the lower selected indices valid. With A B C D in group 0, E F G
        // in group 1 and 1 and 3 selected, D moves from 3 to 6 and then B from 1 to 5, giving A C
        // and E F G B D.
        for (int k = n - 1; k >= 0; --k)
            moveRecord(s + selection[k], --e);
    }
    else
    {
        // Going forwards leaves the higher selected indices valid, because each record is taken
        // from its place and put in front of those still to come. With A B C, then D E F G, and 0
        // and 2 selected, D stays at 3 and F moves from 5 to 4.
        for (int k = 0; k < n; ++k)
            moveRecord(s + selection[k], e++);
    }
    {
        const juce::ScopedLock groupsSection(groupsLock);
        groups[static_cast<size_t>(fromGroup)]->numPresets -= n;
        groups[static_cast<size_t>(toGroup)]->numPresets += n;
    }
    follow(currentRecord, current);
    return true;
}

bool PresetBank::moveGroup(int from, int to, Current current)
{
    const int numGroups = getNumGroups();
    if (from < 0 || from >= numGroups || to < 0 || to >= numGroups || from == to || totalGroupSize() != numPresets)
        return false;

    const int b = getGroupStart(from);
    const int c = getGroupSize(from);
    int d = getGroupStart(to);
    // Moving later, the group ends where the target group ended. With sizes 2, 3 and 4, moving
    // group 0 to 2 gives 5 + 4 - 2 = 7, so its two presets land on 7 and 8.
    if (from < to)
        d += getGroupSize(to) - c;
    const HandOver sl(recordsLock);
    const auto* currentRecord = records[static_cast<size_t>(current.index.load())].get();
    auto begin = records.begin();
    // When d equals b, the groups passed over are empty: no record moves and only the order of the
    // groups changes.
    if (d > b)
        std::rotate(begin + b, begin + b + c, begin + d + c);
    else if (d < b)
        std::rotate(begin + d, begin + b, begin + b + c);
    {
        const juce::ScopedLock groupsSection(groupsLock);
        auto group = std::move(groups[static_cast<size_t>(from)]);
        // Erasing first makes the insertion at to right in both directions: moving 0 to 2 in X Y Z
        // leaves Y Z, then gives Y Z X.
        groups.erase(groups.begin() + from);
        groups.insert(groups.begin() + to, std::move(group));
    }
    follow(currentRecord, current);
    return true;
}
