/*
 * Checks that the queue plays MIDI events at their sample and carries those past the end of a
 * block into later blocks. runBlocks adds a block's events, asks for the events of each sample in
 * turn and then advances the queue by the block length, in that order. What comes out is recorded
 * as block, sample and note, and most tests compare that list. The last test compares the buffer
 * helpers with what JUCE itself writes.
 */
#include "drummachine/MidiEventQueue.h"
#include "framework/MidiBufferAppend.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Handled
{
    int block, sample, note;
    bool operator==(const Handled& o) const { return block == o.block && sample == o.sample && note == o.note; }
};

// Runs blocks through the queue as the processor's sample loop does.
std::vector<Handled> runBlocks(MidiEventQueue& queue, const std::vector<std::pair<int, juce::MidiBuffer>>& blocks)
{
    std::vector<Handled> handled;
    juce::MidiMessage message;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const int length = blocks[b].first;
        // Adding before the loop lets an event at sample 0 be played in its own block. The inner
        // while empties a sample, as several events may share it.
        queue.addEvents(blocks[b].second);
        for (int i = 0; i < length; ++i)
            while (queue.nextEventAt(i, message))
                handled.push_back({ static_cast<int>(b), i, message.getNoteNumber() });
        queue.advanceBlock(length);
    }
    return handled;
}

// addEvent sorts by position and keeps equal positions in the order given, so the list itself need
// not be sorted.
juce::MidiBuffer notes(std::initializer_list<std::pair<int, int>> positionAndNote)
{
    juce::MidiBuffer buffer;
    for (auto [position, note] : positionAndNote)
        buffer.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), position);
    return buffer;
}
} // namespace

TEST(MidiEventQueue, EventsBeyondTheBlockAreCarriedUntilTheirSample)
{
    MidiEventQueue queue;
    const auto handled = runBlocks(queue, { { 512, notes({ { 600, 1 }, { 10, 2 } }) }, { 64, {} }, { 64, {} } });
    // 600 in a 512 block: 88 in the next, which has only 64, so 24 in the one after
    EXPECT_EQ(handled, (std::vector<Handled> { { 0, 10, 2 }, { 2, 24, 1 } }));
}

TEST(MidiEventQueue, SameSampleEventsKeepTheirOrderAndNegativePositionsAreDropped)
{
    MidiEventQueue queue;
    auto block = notes({ { 5, 7 }, { 5, 3 }, { 0, 9 } });
    block.addEvent(juce::MidiMessage::noteOn(1, 99, 1.0f), -4);
    const auto handled = runBlocks(queue, { { 16, block } });
    EXPECT_EQ(handled, (std::vector<Handled> { { 0, 0, 9 }, { 0, 5, 7 }, { 0, 5, 3 } }));
}

TEST(MidiEventQueue, CarriedEventsMixWithTheNextBlocksOwnInTimeOrder)
{
    MidiEventQueue queue;
    // Position 40 in a block of 32 becomes 8 in the next, between that block's own 2 and 20.
    const auto handled = runBlocks(queue, { { 32, notes({ { 40, 1 } }) }, { 32, notes({ { 2, 2 }, { 20, 3 } }) } });
    EXPECT_EQ(handled, (std::vector<Handled> { { 1, 2, 2 }, { 1, 8, 1 }, { 1, 20, 3 } }));

    // a block of length 0 carries everything on
    MidiEventQueue empty;
    EXPECT_EQ(runBlocks(empty, { { 0, notes({ { 0, 4 } }) }, { 8, {} } }), (std::vector<Handled> { { 1, 0, 4 } }));
}

TEST(MidiEventQueue, ClearForgetsEverything)
{
    MidiEventQueue queue;
    // After these 8 samples the event is still 92 away, so the block of 200 below would play it if
    // clear had left it.
    runBlocks(queue, { { 8, notes({ { 100, 1 } }) } });
    queue.clear();
    EXPECT_TRUE(runBlocks(queue, { { 200, {} } }).empty());
}

TEST(MidiEventQueue, AFloodKeepsTheEarliestEventsUpToTheCapacity)
{
    MidiEventQueue queue;
    juce::MidiBuffer flood;
    // Makes 100 events more than fit, one per sample in rising order, so the last 100 are the ones
    // to go.
    for (int k = 0; k < MidiEventQueue::capacity + 100; ++k)
        midibuffer::appendInOrder(flood, juce::MidiMessage::noteOn(1, 1, 1.0f).getRawData(), 3, 100000 + k);
    queue.addEvents(flood);
    queue.advanceBlock(64);
    EXPECT_EQ(queue.getNumEvents(), MidiEventQueue::capacity);

    // A later block's near event still gets in; the latest far one goes.
    auto handled = runBlocks(queue, { { 64, notes({ { 5, 2 } }) } });
    EXPECT_EQ(handled, (std::vector<Handled> { { 0, 5, 2 } }));
    EXPECT_EQ(queue.getNumEvents(), MidiEventQueue::capacity - 1);
    handled = runBlocks(queue, { { 100000 + MidiEventQueue::capacity, {} } });
    ASSERT_EQ(handled.size(), static_cast<size_t>(MidiEventQueue::capacity - 1));
    // Two blocks of 64 have passed since the flood, hence 100000 - 128 = 99872 for the first
    // event. The near event had pushed out the one with k = capacity - 1, so the last one left has
    // k = capacity - 2.
    EXPECT_EQ(handled.front().sample, 100000 - 2 * 64);
    EXPECT_EQ(handled.back().sample, 100000 - 2 * 64 + MidiEventQueue::capacity - 2);
}

TEST(MidiEventQueue, EventsAtTheHorizonAreDroppedAndLongMessagesKeepTheirStart)
{
    MidiEventQueue queue;
    auto block = notes({ { MidiEventQueue::horizon - 1, 1 }, { MidiEventQueue::horizon, 2 } });
    const juce::uint8 sysex[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    block.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof sysex), 3);
    queue.addEvents(block);
    // Kept are the note at horizon - 1 and the start of the system exclusive message; the note at
    // horizon itself is dropped.
    EXPECT_EQ(queue.getNumEvents(), 2);

    juce::MidiMessage message;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(queue.nextEventAt(i, message));
    ASSERT_TRUE(queue.nextEventAt(3, message));
    // Ten data bytes with f0 and f7 around them make 12, of which only the first three are kept.
    EXPECT_EQ(message.getRawDataSize(), 3);
    EXPECT_EQ(message.getRawData()[0], 0xf0);
    queue.advanceBlock(MidiEventQueue::horizon - 1);
    EXPECT_TRUE(queue.nextEventAt(0, message));
    EXPECT_EQ(message.getNoteNumber(), 1);
}

// Appending and clamping write the buffer's own layout: the result reads back
// as the same buffer that addEvent builds.
TEST(MidiEventQueue, AppendedAndClampedBuffersReadLikeJucesOwn)
{
    const std::vector<std::pair<juce::MidiMessage, int>> events = {
        { juce::MidiMessage::noteOn(1, 36, 1.0f), -5 }, { juce::MidiMessage::programChange(3, 7), 0 },
        { juce::MidiMessage::noteOff(16, 36), 0 },      { juce::MidiMessage::controllerEvent(1, 7, 9), 40 },
        { juce::MidiMessage(0xf8, 0.0), 700 },
    };
    juce::MidiBuffer added, appended;
    for (const auto& [message, position] : events)
    {
        added.addEvent(message, position);
        midibuffer::appendInOrder(appended, message.getRawData(), message.getRawDataSize(), position);
    }
    EXPECT_EQ(appended.data, added.data);

    // Clamping drops nothing, unlike addEvents: -5 goes to 0 and 700 to 63, the last position
    // allowed.
    MidiEventQueue::clampPositions(appended, 63);
    std::vector<int> positions;
    for (const auto meta : appended)
        positions.push_back(meta.samplePosition);
    EXPECT_EQ(positions, (std::vector<int> { 0, 0, 0, 40, 63 }));
    EXPECT_EQ(appended.getNumEvents(), 5);
}
