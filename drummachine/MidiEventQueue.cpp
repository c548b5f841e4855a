#include "drummachine/MidiEventQueue.h"

MidiEventQueue::MidiEventQueue() : iterator(halves[0].begin())
{
    halves[0].ensureSize(reservedBytes);
    halves[1].ensureSize(reservedBytes);
    resetIterator();
}

void MidiEventQueue::addEvents(const juce::MidiBuffer& blockEvents)
{
    auto& half = halves[current];
    for (const auto meta : blockEvents)
        if (meta.samplePosition >= 0)
            half.addEvent(meta.data, meta.numBytes, meta.samplePosition);

    iterator = half.findNextSamplePosition(0);
    pendingPosition = -1;
    pendingEvent = false;
    hasEvents = !half.isEmpty();
}

bool MidiEventQueue::nextEventAt(int i, juce::MidiMessage& message)
{
    if (!hasEvents)
        return false;

    if (pendingEvent)
    {
        if (pendingPosition != i)
            return false;
        pendingEvent = false;
        message = pendingMessage;
        return true;
    }

    if (iterator == halves[current].cend())
    {
        hasEvents = false;
        return false;
    }

    const auto meta = *iterator;
    ++iterator;
    pendingPosition = meta.samplePosition;
    pendingMessage = meta.getMessage();
    if (pendingPosition == i)
    {
        message = pendingMessage;
        return true;
    }
    pendingEvent = true;
    return false;
}

void MidiEventQueue::advanceBlock(int blockLength)
{
    auto& from = halves[current];
    auto& to = halves[1 - current];
    to.clear();
    for (auto it = from.findNextSamplePosition(blockLength); it != from.cend(); ++it)
    {
        const auto meta = *it;
        to.addEvent(meta.data, meta.numBytes, meta.samplePosition - blockLength);
    }
    from.clear();
    current = 1 - current;
    resetIterator();
}

bool MidiEventQueue::resetIterator()
{
    iterator = halves[current].cbegin();
    pendingPosition = -1;
    pendingEvent = false;
    hasEvents = !halves[current].isEmpty();
    return hasEvents;
}

void MidiEventQueue::clear()
{
    halves[0].clear();
    halves[1].clear();
    pendingPosition = -1;
    pendingEvent = false;
    hasEvents = false;
}
