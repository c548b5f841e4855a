#include "framework/BasePluginOldStyle.h"

#include "framework/HandOver.h"

#include <algorithm>

// The bank: preset names and records, the groups, and reordering presets and
// groups with the current preset followed.

//==============================================================================
// Names and records

juce::String BasePluginOldStyle::getPresetName(int index) const
{
    const HandOver sl(presetsLock);
    return isPresetIndex(index) ? presets[static_cast<size_t>(index)]->getName() : juce::String();
}

void BasePluginOldStyle::renamePreset(int index, const juce::String& name)
{
    const HandOver sl(presetsLock);
    if (isPresetIndex(index) && presets[static_cast<size_t>(index)]->getName() != name)
    {
        presets[static_cast<size_t>(index)]->setName(name);
        ++currentPresetGeneration;
    }
}

void BasePluginOldStyle::setPresetName(int index, const juce::String& name)
{
    if (!isPresetIndex(index))
        return;
    // The name parameter is written from the records and renames nothing
    // itself, so a program change in between cannot carry this name onto
    // another preset.
    const juce::ScopedLock state(getStateLock());
    renamePreset(index, name);
    if (index == currentPresetIndex)
        publishCurrentPreset(true);
}

PresetRecord* BasePluginOldStyle::getPreset(int index) const
{
    const HandOver sl(presetsLock);
    return isPresetIndex(index) ? presets[static_cast<size_t>(index)].get() : nullptr;
}

bool BasePluginOldStyle::copyPreset(int index, PresetRecord& destination) const
{
    const HandOver sl(presetsLock);
    if (!isPresetIndex(index))
        return false;
    destination = *presets[static_cast<size_t>(index)];
    return true;
}

juce::String BasePluginOldStyle::getBankName() const
{
    const juce::ScopedLock sl(presetGroupsLock);
    return bankName;
}

//==============================================================================
// Groups

int BasePluginOldStyle::getNumGroups() const
{
    const juce::ScopedLock sl(presetGroupsLock);
    return static_cast<int>(presetGroups.size());
}

juce::String BasePluginOldStyle::getGroupName(int group) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (group < 0 || group >= static_cast<int>(presetGroups.size()))
        return {};
    return presetGroups[static_cast<size_t>(group)]->name;
}

void BasePluginOldStyle::setGroupName(int group, const juce::String& name)
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (group >= 0 && group < static_cast<int>(presetGroups.size()))
        presetGroups[static_cast<size_t>(group)]->name = name;
}

int BasePluginOldStyle::getGroupSize(int group) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (group < 0 || group >= static_cast<int>(presetGroups.size()))
        return 0;
    return presetGroups[static_cast<size_t>(group)]->numPresets;
}

int BasePluginOldStyle::getGroupStart(int group) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (group < 0 || group >= static_cast<int>(presetGroups.size()))
        return -1;
    int start = 0;
    for (int g = 0; g < group; ++g)
        start += presetGroups[static_cast<size_t>(g)]->numPresets;
    return start;
}

int BasePluginOldStyle::getGroupEnd(int group) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    const int start = getGroupStart(group);
    return start < 0 ? -1 : start + getGroupSize(group) - 1;
}

int BasePluginOldStyle::getGroupOfPreset(int index) const
{
    if (!isPresetIndex(index))
        return -1;
    const juce::ScopedLock sl(presetGroupsLock);
    int end = 0;
    for (size_t g = 0; g < presetGroups.size(); ++g)
    {
        end += presetGroups[g]->numPresets;
        if (index < end)
            return static_cast<int>(g);
    }
    return -1;
}

int BasePluginOldStyle::getPresetIndex(int group, int indexInGroup) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    const int start = getGroupStart(group);
    if (start < 0 || indexInGroup < 0 || indexInGroup >= getGroupSize(group) || start + indexInGroup >= numPresets)
        return -1;
    return start + indexInGroup;
}

juce::String BasePluginOldStyle::getPresetNameInGroup(int group, int indexInGroup) const
{
    const int start = getGroupStart(group);
    return start < 0 ? juce::String() : getPresetName(start + indexInGroup);
}

void BasePluginOldStyle::insertGroup(int position)
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (position >= 0 && position < static_cast<int>(presetGroups.size()))
        presetGroups.insert(presetGroups.begin() + position, std::make_unique<PresetGroupRecord>("New Group", 0));
}

int BasePluginOldStyle::totalGroupSize() const
{
    const juce::ScopedLock sl(presetGroupsLock);
    int total = 0;
    for (const auto& g : presetGroups)
        total += g->numPresets;
    return total;
}

//==============================================================================
// Reordering

void BasePluginOldStyle::moveRecord(int from, int to)
{
    const HandOver sl(presetsLock);
    auto begin = presets.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else if (from > to)
        std::rotate(begin + to, begin + from, begin + from + 1);
}

int BasePluginOldStyle::positionOfRecord(const PresetRecord* record) const
{
    const HandOver sl(presetsLock);
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].get() == record)
            return static_cast<int>(i);
    return -1;
}

void BasePluginOldStyle::movePreset(int fromIndex, int toIndex, int fromGroup, int toGroup)
{
    // Across a group border the preset may stay at its index and change only
    // its group (the last of a group becoming the first of the next).
    if (!isPresetIndex(fromIndex) || !isPresetIndex(toIndex) || (fromIndex == toIndex && fromGroup == toGroup))
        return;
    const juce::ScopedLock state(getStateLock());
    const int numGroups = getNumGroups();
    if (fromGroup < 0 || fromGroup >= numGroups || toGroup < 0 || toGroup >= numGroups
        || totalGroupSize() != numPresets)
        return;

    // The preset must come from its group and land inside the target group as
    // it will stand after the move; anything else would leave a group
    // holding presets that the move gave to another.
    const int fromStart = getGroupStart(fromGroup);
    const int fromEnd = getGroupEnd(fromGroup);
    const int toStart = getGroupStart(toGroup);
    const int toEnd = getGroupEnd(toGroup);
    if (fromIndex < fromStart || fromIndex > fromEnd)
        return;
    int lowest = toStart, highest = toEnd;
    if (fromGroup < toGroup)
        lowest = toStart - 1;
    else if (fromGroup > toGroup)
        highest = toEnd + 1;
    if (toIndex < lowest || toIndex > highest)
        return;

    {
        const HandOver sl(presetsLock);
        const auto* current = presets[static_cast<size_t>(currentPresetIndex.load())].get();
        if (fromGroup != toGroup)
        {
            const juce::ScopedLock groups(presetGroupsLock);
            presetGroups[static_cast<size_t>(fromGroup)]->numPresets -= 1;
            presetGroups[static_cast<size_t>(toGroup)]->numPresets += 1;
        }
        moveRecord(fromIndex, toIndex);
        currentPresetIndex = positionOfRecord(current);
        ++currentPresetGeneration;
    }
    publishCurrentPreset(false);
}

void BasePluginOldStyle::movePresetsToGroup(int toGroup, int fromGroup, juce::SparseSet<int> selection)
{
    const juce::ScopedLock state(getStateLock());
    const int numGroups = getNumGroups();
    if (toGroup < 0 || toGroup >= numGroups || fromGroup < 0 || fromGroup >= numGroups || toGroup == fromGroup
        || selection.isEmpty() || totalGroupSize() != numPresets)
        return;
    const auto range = selection.getTotalRange();
    if (range.getStart() < 0 || range.getEnd() > getGroupSize(fromGroup))
        return;

    const int s = getGroupStart(fromGroup);
    int e = getGroupStart(toGroup) + getGroupSize(toGroup);
    const int n = selection.size();
    {
        const HandOver sl(presetsLock);
        const auto* current = presets[static_cast<size_t>(currentPresetIndex.load())].get();
        // Each walk moves only records that no later step still has to find.
        if (fromGroup < toGroup)
        {
            for (int k = n - 1; k >= 0; --k)
                moveRecord(s + selection[k], --e);
        }
        else
        {
            for (int k = 0; k < n; ++k)
                moveRecord(s + selection[k], e++);
        }
        {
            const juce::ScopedLock groups(presetGroupsLock);
            presetGroups[static_cast<size_t>(fromGroup)]->numPresets -= n;
            presetGroups[static_cast<size_t>(toGroup)]->numPresets += n;
        }
        currentPresetIndex = positionOfRecord(current);
        ++currentPresetGeneration;
    }
    publishCurrentPreset(false);
}

void BasePluginOldStyle::moveGroup(int from, int to)
{
    const juce::ScopedLock state(getStateLock());
    const int numGroups = getNumGroups();
    if (from < 0 || from >= numGroups || to < 0 || to >= numGroups || from == to || totalGroupSize() != numPresets)
        return;

    const int b = getGroupStart(from);
    const int c = getGroupSize(from);
    int d = getGroupStart(to);
    if (from < to)
        d += getGroupSize(to) - c;
    {
        const HandOver sl(presetsLock);
        const auto* current = presets[static_cast<size_t>(currentPresetIndex.load())].get();
        auto begin = presets.begin();
        if (d > b)
            std::rotate(begin + b, begin + b + c, begin + d + c);
        else if (d < b)
            std::rotate(begin + d, begin + b, begin + b + c);
        {
            const juce::ScopedLock groups(presetGroupsLock);
            auto group = std::move(presetGroups[static_cast<size_t>(from)]);
            presetGroups.erase(presetGroups.begin() + from);
            presetGroups.insert(presetGroups.begin() + to, std::move(group));
        }
        currentPresetIndex = positionOfRecord(current);
        ++currentPresetGeneration;
    }
    publishCurrentPreset(false);
}
