/*
 * Holds the modulation entries and derives lookup lists from them, by source type and by
 * destination. The entries array owns the objects; the lists hold bare pointers to them, so
 * adding, removing and rerouting run under changeLock and rebuild the lists before it is released.
 * Readers get copies, never pointers. Locks nest in one order, map, then list, then entries, and
 * no list lock may be taken while the entries lock is held. Scale values are separate atomics that
 * need no lock.
 */
#include "gui/skin/ParameterModulationMatrix.h"

#include <algorithm>
#include <cmath>

ParameterModulationMatrix::ParameterModulationMatrix()
{
    for (auto& value : scale)
        value.store(1.0f, std::memory_order_relaxed);
}

ParameterModulationMatrix::~ParameterModulationMatrix()
{
    // The lists must stop pointing at the entries before these are deleted.
    clearRouting();
    entries.clear();
}

void ParameterModulationMatrix::addListener(Listener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    // Null and a listener already present are ignored, so nobody is told twice.
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ParameterModulationMatrix::removeListener(Listener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

template <typename Call>
void ParameterModulationMatrix::notify(Call&& call)
{
    // The list is looked at afresh for every listener, so one may remove
    // itself (or another) while it is told; the lock is not held in the call.
    size_t i;
    {
        const juce::ScopedLock sl(listenerLock);
        i = listeners.size();
    }
    while (i-- > 0)
    {
        Listener* listener = nullptr;
        {
            const juce::ScopedLock sl(listenerLock);
            // Removals may have left the list shorter than i. Going on from its new end skips
            // nobody: if the last of three removes itself and the second, i is 1 with one listener
            // left, becomes 1 again, and the next round reaches index 0.
            if (i >= listeners.size())
                i = listeners.size();
            else
                listener = listeners[i];
        }
        if (listener != nullptr)
            call(*listener);
    }
}

void ParameterModulationMatrix::addEntry(const Entry& entry)
{
    {
        const juce::ScopedLock changing(changeLock);
        // The matrix owns a copy, and the routing points at that copy, not at the caller's object.
        entries.add(new Entry(entry));
        rebuildRouting();
    }
    notify([this, &entry](Listener& l) { l.matrixEntryAdded(this, entry); });
}

void ParameterModulationMatrix::removeEntry(int index)
{
    // A copy of the values, since the entry itself is deleted before the listeners are told.
    Entry removed;
    {
        const juce::ScopedLock changing(changeLock);
        std::unique_ptr<Entry> entry;
        {
            const juce::ScopedLock sl(entries.getLock());
            if (!juce::isPositiveAndBelow(index, entries.size()))
                return;
            // Taken out without being deleted: the lists still point at it, and a reader may be
            // copying from it.
            entry.reset(entries.removeAndReturn(index));
        }
        removed = *entry;
        // Deleted (at the end of this scope) only once no list points at it.
        rebuildRouting();
    }
    notify([this, &removed](Listener& l) { l.matrixEntryRemoved(this, removed); });
}

void ParameterModulationMatrix::replaceEntry(int index, const Entry& entry)
{
    Entry before;
    {
        const juce::ScopedLock changing(changeLock);
        {
            const juce::ScopedLock sl(entries.getLock());
            if (!juce::isPositiveAndBelow(index, entries.size()))
                return;
            auto& stored = *entries.getUnchecked(index);
            // An equal entry changes nothing and tells nobody.
            if (stored == entry)
                return;
            before = stored;
        }
        // The lists point at the stored entry, so a new amount is seen there.
        // A new source or destination empties them first: a reader never
        // finds the entry in the list of its old source or destination.
        const bool reroutes =
            before.sourceType != entry.sourceType || before.destinationIndex != entry.destinationIndex;
        if (reroutes)
            clearRouting();
        {
            // copyOut reads under this same lock, so no reader sees an entry half written.
            const juce::ScopedLock sl(entries.getLock());
            *entries.getUnchecked(index) = entry;
        }
        if (reroutes)
            rebuildRouting();
    }
    // A copy, so every listener gets the same values even if one of them alters the object passed
    // in.
    const Entry after = entry;
    notify([this, &before, &after](Listener& l) { l.matrixEntryChanged(this, before, after); });
}

void ParameterModulationMatrix::moveEntry(int from, int to)
{
    const juce::ScopedLock changing(changeLock);
    const juce::ScopedLock sl(entries.getLock());
    // The pointers stay valid after a move, but the routing lists keep their earlier order until
    // the next rebuild.
    if (juce::isPositiveAndBelow(from, entries.size()) && juce::isPositiveAndBelow(to, entries.size()))
        entries.move(from, to);
}

int ParameterModulationMatrix::getNumEntries() const
{
    const juce::ScopedLock sl(entries.getLock());
    return entries.size();
}

ParameterModulationMatrix::Entry ParameterModulationMatrix::getEntry(int index) const
{
    const juce::ScopedLock sl(entries.getLock());
    // The array gives null for an index out of range.
    if (auto* entry = entries[index])
        return *entry;
    return {};
}

void ParameterModulationMatrix::setScaleValue(int note, float value)
{
    if (!juce::isPositiveAndBelow(note, numNotes))
        return;
    // NaN is caught first because jlimit would let it through. Relaxed order is enough, as each
    // note's value stands alone.
    scale[static_cast<size_t>(note)].store(std::isnan(value) ? 0.0f : juce::jlimit(0.0f, 1.0f, value),
                                           std::memory_order_relaxed);
    // Told even when the stored value stays the same.
    notify([this, note](Listener& l) { l.scaleValueChanged(this, note); });
}

float ParameterModulationMatrix::getScaleValue(int note) const
{
    if (!juce::isPositiveAndBelow(note, numNotes))
        return 0.0f;
    return scale[static_cast<size_t>(note)].load(std::memory_order_relaxed);
}

void ParameterModulationMatrix::clearRouting()
{
    for (auto& list : sourceEntries)
        list.clear();
    for (auto& list : sourceDestinations)
        list.clear();
    destinationsThreeAndFour.clear();
    otherDestinations.clear();
    for (auto* map : { &mapThreeAndFour, &otherMap })
    {
        const juce::ScopedLock sl(map->lock);
        // This deletes the lists themselves, so it needs the map lock that getEntriesOfDestination
        // holds while it copies.
        map->lists.clear();
    }
}

// Empties the routing and refills it from the entries in their order. The caller must hold
// changeLock, or entries could shift or vanish between two rounds. A reader may meanwhile find the
// lists partly filled.
void ParameterModulationMatrix::rebuildRouting()
{
    clearRouting();
    for (int i = 0;; ++i)
    {
        Entry* entry;
        Entry values;
        {
            // Held for one entry at a time and released before any list is locked, which keeps the
            // lock order.
            const juce::ScopedLock sl(entries.getLock());
            if (i >= entries.size())
                break;
            entry = entries.getUnchecked(i);
            values = *entry;
        }
        // Such an entry stays in the matrix but appears in no list.
        if (values.destinationIndex < 0 || !isRoutedSourceType(values.sourceType))
            continue;
        const auto type = static_cast<size_t>(values.sourceType);
        sourceEntries[type].add(entry);
        // Destinations are listed once, entries every time: two entries from source 2 to
        // destination 7 give two pointers but a single 7.
        sourceDestinations[type].addIfNotAlreadyThere(values.destinationIndex);
        const bool threeOrFour = isThreeOrFour(values.sourceType);
        (threeOrFour ? destinationsThreeAndFour : otherDestinations).addIfNotAlreadyThere(values.destinationIndex);
        auto& map = threeOrFour ? mapThreeAndFour : otherMap;
        const juce::ScopedLock sl(map.lock);
        auto& list = map.lists[values.destinationIndex];
        // The list for a destination is made when its first entry turns up.
        if (list == nullptr)
            list = std::make_unique<EntryList>();
        list->add(entry);
    }
}

std::vector<ParameterModulationMatrix::Entry> ParameterModulationMatrix::copyOut(const EntryList& list) const
{
    std::vector<Entry> copies;
    // Held for the whole copy. clearRouting has to wait for it, and an entry is deleted only after
    // that, so the pointers stay valid here.
    const juce::ScopedLock sl(list.getLock());
    copies.reserve(static_cast<size_t>(list.size()));
    for (auto* entry : list)
    {
        const juce::ScopedLock entriesLock(entries.getLock());
        copies.push_back(*entry);
    }
    return copies;
}

std::vector<ParameterModulationMatrix::Entry> ParameterModulationMatrix::getEntriesOfSource(int sourceType) const
{
    if (!isRoutedSourceType(sourceType))
        return {};
    return copyOut(sourceEntries[static_cast<size_t>(sourceType)]);
}

juce::Array<int> ParameterModulationMatrix::getDestinationsOfSource(int sourceType) const
{
    if (!isRoutedSourceType(sourceType))
        return {};
    const auto& list = sourceDestinations[static_cast<size_t>(sourceType)];
    const juce::ScopedLock sl(list.getLock());
    // The copy has no lock of its own, so the caller can walk it freely.
    return juce::Array<int>(list.begin(), list.size());
}

juce::Array<int> ParameterModulationMatrix::getDestinations(bool typesThreeAndFour) const
{
    const auto& list = typesThreeAndFour ? destinationsThreeAndFour : otherDestinations;
    const juce::ScopedLock sl(list.getLock());
    return juce::Array<int>(list.begin(), list.size());
}

std::vector<ParameterModulationMatrix::Entry>
ParameterModulationMatrix::getEntriesOfDestination(bool typesThreeAndFour, int destinationIndex) const
{
    const auto& map = typesThreeAndFour ? mapThreeAndFour : otherMap;
    // Kept until the copy is finished, because clearing the map would delete the list found.
    const juce::ScopedLock sl(map.lock);
    const auto found = map.lists.find(destinationIndex);
    if (found == map.lists.end())
        return {};
    return copyOut(*found->second);
}
