/*
 * Queues incoming MIDI in two fixed arrays, one current and one spare. For each block, addEvents
 * merges the carried and new events into the spare array and makes it current, nextEventAt hands
 * them on in order, and advanceBlock moves the later ones to the front for the next block. The
 * index next is the shared read position, and each of the first and last steps sets it back to 0.
 */
#include "drummachine/MidiEventQueue.h"

#include "framework/MidiBufferAppend.h"

#include <algorithm>
#include <cstring>

MidiEventQueue::MidiEventQueue()
{
    halves[0].resize(capacity);
    halves[1].resize(capacity);
}

void MidiEventQueue::addEvents(const juce::MidiBuffer& blockEvents)
{
    const auto& carried = halves[current];
    const int numCarried = counts[current];
    auto& merged = halves[1 - current];
    int n = 0;
    int c = 0;

    // Both runs are in time order: the merge keeps the earliest events and
    // stops when the capacity is reached or the block's events pass the horizon.
    for (auto it = blockEvents.findNextSamplePosition(0); it != blockEvents.cend() && n < capacity; ++it)
    {
        const auto meta = *it;
        // The buffer is in time order, so the events after this one lie beyond the horizon too.
        if (meta.samplePosition >= horizon)
            break;
        while (c < numCarried && carried[static_cast<size_t>(c)].position <= meta.samplePosition && n < capacity)
            merged[static_cast<size_t>(n++)] = carried[static_cast<size_t>(c++)];
        // When the carried events have just filled the array, continue leads to the loop's own
        // test, which ends it.
        if (n == capacity || meta.numBytes <= 0)
            continue;
        auto& e = merged[static_cast<size_t>(n++)];
        e.position = meta.samplePosition;
        e.numBytes = static_cast<juce::uint8>(std::min(meta.numBytes, 3));
        std::memcpy(e.bytes, meta.data, e.numBytes);
    }
    while (c < numCarried && n < capacity)
        merged[static_cast<size_t>(n++)] = carried[static_cast<size_t>(c++)];

    // The counts must be set before current flips, since both are indexed by its old value.
    counts[1 - current] = n;
    counts[current] = 0;
    current = 1 - current;
    next = 0;
}

bool MidiEventQueue::nextEventAt(int i, juce::MidiMessage& message)
{
    if (next >= counts[current])
        return false;
    const auto& e = halves[current][static_cast<size_t>(next)];
    // An event earlier than i is also handed on, so a skipped index delays it but does not lose
    // it.
    if (e.position > i)
        return false;
    ++next;
    // At most three bytes: the message keeps them in place, nothing is allocated.
    message = juce::MidiMessage(e.bytes, e.numBytes);
    return true;
}

void MidiEventQueue::advanceBlock(int blockLength)
{
    auto& events = halves[current];
    const auto first = events.begin();
    const auto last = first + counts[current];
    // With a block of 512 and events at 100, 512 and 700, the first kept is the one at 512; they
    // end up at 0 and 188.
    const auto kept =
        std::lower_bound(first, last, blockLength, [](const Event& e, int position) { return e.position < position; });
    // The ranges may overlap, but the target never starts after the source, so copying forwards is
    // correct.
    const auto end = std::copy(kept, last, first);
    for (auto it = first; it != end; ++it)
        it->position -= blockLength;
    counts[current] = static_cast<int>(end - first);
    next = 0;
}

bool MidiEventQueue::resetIterator()
{
    next = 0;
    return counts[current] > 0;
}

void MidiEventQueue::clear()
{
    counts[0] = counts[1] = 0;
    next = 0;
}

void MidiEventQueue::clampPositions(juce::MidiBuffer& buffer, int lastSample)
{
    auto* d = buffer.data.begin();
    auto* const end = buffer.data.end();
    while (d < end)
    {
        juce::int32 position;
        juce::uint16 size;
        // Records have varying lengths, so these fields may be unaligned and are copied out, not
        // read through a pointer.
        std::memcpy(&position, d, sizeof position);
        std::memcpy(&size, d + sizeof position, sizeof size);
        const auto clamped = static_cast<juce::int32>(juce::jlimit(0, lastSample, static_cast<int>(position)));
        std::memcpy(d, &clamped, sizeof clamped);
        d += midibuffer::bytesPerEvent(size);
    }
}
