#include "framework/BasePluginOldStyle.h"

// The processor's side of the bank: renames and moves under the state lock,
// with the current preset followed and republished; the arithmetic is the
// bank's own.

//==============================================================================
// Names and records

juce::String BasePluginOldStyle::getPresetName(int index) const
{
    return bank.getPresetName(index);
}

void BasePluginOldStyle::renamePreset(int index, const juce::String& name)
{
    // Counted under the records' lock, so a publisher can tell its write went stale.
    bank.withRecordsLocked([&] {
        if (bank.renamePreset(index, name))
            ++currentPresetGeneration;
    });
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
    return bank.getPreset(index);
}

bool BasePluginOldStyle::copyPreset(int index, PresetRecord& destination) const
{
    return bank.copyPreset(index, destination);
}

juce::String BasePluginOldStyle::getBankName() const
{
    return bank.getBankName();
}

//==============================================================================
// Groups

int BasePluginOldStyle::getNumGroups() const
{
    return bank.getNumGroups();
}

juce::String BasePluginOldStyle::getGroupName(int group) const
{
    return bank.getGroupName(group);
}

void BasePluginOldStyle::setGroupName(int group, const juce::String& name)
{
    bank.setGroupName(group, name);
}

int BasePluginOldStyle::getGroupSize(int group) const
{
    return bank.getGroupSize(group);
}

int BasePluginOldStyle::getGroupStart(int group) const
{
    return bank.getGroupStart(group);
}

int BasePluginOldStyle::getGroupEnd(int group) const
{
    return bank.getGroupEnd(group);
}

int BasePluginOldStyle::getGroupOfPreset(int index) const
{
    return bank.getGroupOfPreset(index);
}

int BasePluginOldStyle::getPresetIndex(int group, int indexInGroup) const
{
    return bank.getPresetIndex(group, indexInGroup);
}

juce::String BasePluginOldStyle::getPresetNameInGroup(int group, int indexInGroup) const
{
    return bank.getPresetNameInGroup(group, indexInGroup);
}

void BasePluginOldStyle::insertGroup(int position)
{
    bank.insertGroup(position);
}

//==============================================================================
// Reordering

void BasePluginOldStyle::movePreset(int fromIndex, int toIndex, int fromGroup, int toGroup)
{
    const juce::ScopedLock state(getStateLock());
    if (bank.movePreset(fromIndex, toIndex, fromGroup, toGroup, currentPreset()))
        publishCurrentPreset(false);
}

void BasePluginOldStyle::movePresetsToGroup(int toGroup, int fromGroup, juce::SparseSet<int> selection)
{
    const juce::ScopedLock state(getStateLock());
    if (bank.movePresetsToGroup(toGroup, fromGroup, selection, currentPreset()))
        publishCurrentPreset(false);
}

void BasePluginOldStyle::moveGroup(int from, int to)
{
    const juce::ScopedLock state(getStateLock());
    if (bank.moveGroup(from, to, currentPreset()))
        publishCurrentPreset(false);
}
