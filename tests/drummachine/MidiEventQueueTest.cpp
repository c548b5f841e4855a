#include "drummachine/MidiEventQueue.h"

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
        queue.addEvents(blocks[b].second);
        for (int i = 0; i < length; ++i)
            while (queue.nextEventAt(i, message))
                handled.push_back({ static_cast<int>(b), i, message.getNoteNumber() });
        queue.advanceBlock(length);
    }
    return handled;
}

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
    const auto handled = runBlocks(queue, { { 32, notes({ { 40, 1 } }) }, { 32, notes({ { 2, 2 }, { 20, 3 } }) } });
    EXPECT_EQ(handled, (std::vector<Handled> { { 1, 2, 2 }, { 1, 8, 1 }, { 1, 20, 3 } }));

    // a block of length 0 carries everything on
    MidiEventQueue empty;
    EXPECT_EQ(runBlocks(empty, { { 0, notes({ { 0, 4 } }) }, { 8, {} } }), (std::vector<Handled> { { 1, 0, 4 } }));
}

TEST(MidiEventQueue, ClearForgetsEverything)
{
    MidiEventQueue queue;
    runBlocks(queue, { { 8, notes({ { 100, 1 } }) } });
    queue.clear();
    EXPECT_TRUE(runBlocks(queue, { { 200, {} } }).empty());
}
