#pragma once

#include "framework/HandOver.h"
#include "framework/PresetGroupRecord.h"
#include "framework/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

// The preset bank as a model: a fixed number of preset records in ordered
// groups, the bank's name, and the arithmetic that reorders presets and
// groups. It knows nothing of parameters or documents, so a test can drive it
// alone.
//
// Threads: the records and the groups each have their own lock. The records'
// lock is also taken by the audio thread (a program change picks a record),
// so it is held only for copies and swaps, timed as a HandOver; the groups'
// lock is never taken by the audio thread. Whoever runs an operation of
// several steps on the bank (a move, a new bank) holds the processor's state
// lock around it, so two such operations never interleave.
class PresetBank
{
public:
    // The current preset, kept by the owner and moved with its record.
    // Both change only under the records' lock.
    struct Current
    {
        std::atomic<int>& index;
        std::atomic<unsigned>& generation;
    };

    PresetBank(int numPresets, int numValues);

    // Far above any real bank (a group holds at least one preset, but for a
    // few empty ones), so that a whole bank, names at their bound, is written
    // into a document that is read again.
    static constexpr int maximumGroups = 256;

    bool isPresetIndex(int index) const noexcept { return index >= 0 && index < numPresets; }

    //==========================================================================
    // Records
    juce::String getPresetName(int index) const;
    // False when nothing changed (an index outside the bank, the same name).
    // Names are cut to the length a document may hold.
    bool renamePreset(int index, const juce::String& name);
    // The record stays valid for the bank's life; read its name through getPresetName.
    PresetRecord* getPreset(int index) const;
    // A copy taken under the lock; false when out of range.
    bool copyPreset(int index, PresetRecord& destination) const;
    // Takes the values and names of records, in order, as many as both hold;
    // the staged records keep the old names, to free them outside the lock.
    void takeRecords(std::vector<PresetRecord>& records);
    // The same for one record; false, taking nothing, outside the bank.
    bool takeRecord(int index, PresetRecord& staged);

    // Runs f(const PresetRecord&) under the records' lock; f must only copy.
    template <typename Function>
    void readRecord(int index, Function&& f) const
    {
        const HandOver sl(recordsLock);
        if (isPresetIndex(index))
            f(static_cast<const PresetRecord&>(*records[static_cast<size_t>(index)]));
    }
    // Runs f() under the records' lock, for the owner's current preset.
    template <typename Function>
    void withRecordsLocked(Function&& f) const
    {
        const HandOver sl(recordsLock);
        f();
    }

    //==========================================================================
    // Groups
    juce::String getBankName() const;
    int getNumGroups() const;
    juce::String getGroupName(int group) const;
    void setGroupName(int group, const juce::String& name);
    int getGroupSize(int group) const;
    int getGroupStart(int group) const;
    int getGroupEnd(int group) const;
    int getGroupOfPreset(int index) const;
    int getPresetIndex(int group, int indexInGroup) const;
    juce::String getPresetNameInGroup(int group, int indexInGroup) const;
    int totalGroupSize() const;
    // A new empty group "New Group" at position, in front of the group there;
    // false, changing nothing, when the bank holds maximumGroups already.
    bool insertGroup(int position);
    // Removes the group when it holds no preset; false otherwise.
    bool removeGroupIfEmpty(int group);
    // Copies of the groups, and a new set of groups with the bank's name.
    std::vector<PresetGroupRecord> getGroups() const;
    void setGroups(std::vector<std::unique_ptr<PresetGroupRecord>>& groups, const juce::String& name);

    //==========================================================================
    // Reordering; moves that do not fit the groups change nothing and answer
    // false. The current preset follows its record.
    bool movePreset(int fromIndex, int toIndex, int fromGroup, int toGroup, Current current);
    bool movePresetsToGroup(int toGroup, int fromGroup, const juce::SparseSet<int>& selection, Current current);
    bool moveGroup(int from, int to, Current current);

private:
    void moveRecord(int from, int to);
    int positionOfRecord(const PresetRecord* record) const;
    void follow(const PresetRecord* record, Current current) const;

    const int numPresets;
    std::vector<std::unique_ptr<PresetRecord>> records;
    mutable juce::CriticalSection recordsLock;
    std::vector<std::unique_ptr<PresetGroupRecord>> groups;
    mutable juce::CriticalSection groupsLock;
    juce::String bankName { "Preset Bank" };

    JUCE_DECLARE_NON_COPYABLE(PresetBank)
};
