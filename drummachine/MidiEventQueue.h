#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The processor's incoming MIDI by sample position. The block takes events one
// sample at a time; events that lie beyond the block are carried into the next
// block, their positions shifted by the block's length.
class MidiEventQueue
{
public:
    MidiEventQueue();

    // Appends the block's events with positions of 0 or more to the current
    // half and restarts the walk at its start.
    void addEvents(const juce::MidiBuffer& blockEvents);

    // The next event at sample index i into message, or false when the next
    // event lies later (or there is none). Called for every index in turn, and
    // again after each event handed on.
    bool nextEventAt(int i, juce::MidiMessage& message);

    // Keeps the events at or beyond the block's length for the next block,
    // shifted by that length, and drops the rest.
    void advanceBlock(int blockLength);

    bool resetIterator();
    void clear();

    // Room enough that a block's events never make the audio thread allocate.
    static constexpr size_t reservedBytes = 64 * 1024;

private:
    juce::MidiBuffer halves[2];
    int current = 0;
    juce::MidiBufferIterator iterator;
    bool hasEvents = false;
    bool pendingEvent = false;
    int pendingPosition = -1;
    juce::MidiMessage pendingMessage;
};
