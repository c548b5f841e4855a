#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>
#include <vector>

// The processor's incoming MIDI by sample position. The block takes events one
// sample at a time; events that lie beyond the block are carried into the next
// block, their positions shifted by the block's length.
//
// Bounded on the audio thread whatever the host sends: the events live in two
// arrays of fixed capacity allocated at construction, and a block's work is
// one merge of the carried events with the new ones and one move of what is
// carried on. An event stamped at or beyond the horizon is dropped, and so are
// the latest events when more than the capacity would be held.
class MidiEventQueue
{
public:
    // A message as the processor reads it: short messages whole, longer ones
    // (system exclusive) by their first three bytes, which the processor ignores.
    struct Event
    {
        int position;
        juce::uint8 numBytes;
        juce::uint8 bytes[3];
    };

    static constexpr int capacity = 4096;
    // 2^18 samples: about 5.9 s at 44.1 kHz, 2.7 s at 96 kHz.
    static constexpr int horizon = 1 << 18;

    MidiEventQueue();

    // Merges the block's events with positions of 0 or more into the carried
    // ones, in time order (carried events first at equal positions), and
    // restarts the walk at the first event.
    void addEvents(const juce::MidiBuffer& blockEvents);

    // The next event at sample index i into message, or false when the next
    // event lies later (or there is none). Called for every index in turn, and
    // again after each event handed on.
    bool nextEventAt(int i, juce::MidiMessage& message);
    // The position of the next event nextEventAt hands on; the largest int when there is none.
    int nextEventPosition() const noexcept
    {
        return next < counts[current] ? halves[current][static_cast<size_t>(next)].position
                                      : std::numeric_limits<int>::max();
    }

    // Keeps the events at or beyond the block's length for the next block,
    // shifted by that length, and drops the rest.
    void advanceBlock(int blockLength);

    bool resetIterator();
    void clear();

    int getNumEvents() const { return counts[current]; }

    // Moves every event of the buffer into 0..lastSample (which keeps their
    // order), in place.
    static void clampPositions(juce::MidiBuffer& buffer, int lastSample);

private:
    std::vector<Event> halves[2];
    int counts[2] = { 0, 0 };
    int current = 0;
    int next = 0;
};
