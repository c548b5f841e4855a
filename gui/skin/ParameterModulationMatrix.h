#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

// The model behind the modulator editor: an ordered list of entries, each
// routing one of nine source types to a destination index with an amount,
// a scale value per MIDI note, and routing lists rebuilt from the entries.
// Every list has a lock of its own, each taken for one read or write, so a
// reader on another thread waits for no whole operation. Changes are made one
// at a time: an entry is deleted only after the routing no longer points at
// it. Listeners are told after the change, without a lock held, on the
// calling thread, from the last added to the first.
class ParameterModulationMatrix
{
public:
    static constexpr int numSourceTypes = 9;
    static constexpr int numNotes = 128;

    struct Entry
    {
        int sourceType = -1;
        int destinationIndex = -1;
        float amount = 0.0f;

        bool operator==(const Entry& other) const noexcept
        {
            return sourceType == other.sourceType && destinationIndex == other.destinationIndex
                   && amount == other.amount;
        }
        bool operator!=(const Entry& other) const noexcept { return !operator==(other); }
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void matrixEntryAdded(ParameterModulationMatrix* matrix, const Entry& added) = 0;
        virtual void matrixEntryRemoved(ParameterModulationMatrix* matrix, const Entry& removed) = 0;
        virtual void matrixEntryChanged(ParameterModulationMatrix* matrix, const Entry& before, const Entry& after) = 0;
        virtual void scaleValueChanged(ParameterModulationMatrix* matrix, int note) = 0;
        // Sent by the matrix's owner after changes of its own: the listener
        // rebuilds its whole view.
        virtual void matrixChanged(ParameterModulationMatrix* matrix) = 0;
    };

    // Every note's scale starts at 1: modulation at its full amount.
    ParameterModulationMatrix();
    ~ParameterModulationMatrix();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void addEntry(const Entry& entry);
    void removeEntry(int index);
    void replaceEntry(int index, const Entry& entry);
    // Nothing unless both indices are valid; neither rebuilds nor notifies.
    void moveEntry(int from, int to);
    int getNumEntries() const;
    // A default entry for an index out of range.
    Entry getEntry(int index) const;

    void setScaleValue(int note, float value);
    float getScaleValue(int note) const;

    // The routing, copied out under each list's lock. Types outside 0..8 give
    // empty lists; "types 3 and 4" selects that map and list, else the other.
    std::vector<Entry> getEntriesOfSource(int sourceType) const;
    juce::Array<int> getDestinationsOfSource(int sourceType) const;
    juce::Array<int> getDestinations(bool typesThreeAndFour) const;
    std::vector<Entry> getEntriesOfDestination(bool typesThreeAndFour, int destinationIndex) const;

    static bool isRoutedSourceType(int sourceType) noexcept { return sourceType >= 0 && sourceType < numSourceTypes; }
    static bool isThreeOrFour(int sourceType) noexcept { return sourceType == 3 || sourceType == 4; }

private:
    using EntryList = juce::Array<Entry*, juce::CriticalSection>;
    using DestinationList = juce::Array<int, juce::CriticalSection>;
    struct DestinationMap
    {
        juce::CriticalSection lock;
        std::map<int, std::unique_ptr<EntryList>> lists;
    };

    void rebuildRouting();
    void clearRouting();
    template <typename Call>
    void notify(Call&& call);
    std::vector<Entry> copyOut(const EntryList& list) const;

    juce::OwnedArray<Entry, juce::CriticalSection> entries;
    // One change at a time; readers never take it.
    juce::CriticalSection changeLock;

    juce::CriticalSection listenerLock;
    std::vector<Listener*> listeners;

    std::array<std::atomic<float>, numNotes> scale {};

    std::array<EntryList, numSourceTypes> sourceEntries;
    std::array<DestinationList, numSourceTypes> sourceDestinations;
    DestinationList destinationsThreeAndFour, otherDestinations;
    DestinationMap mapThreeAndFour, otherMap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterModulationMatrix)
};
