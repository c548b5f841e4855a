#include "framework/IncomingMidiQueue.h"

// Each slot carries a sequence number that says whose turn it is: equal to the
// position, it is free for the writer of that position; one past it, it holds
// that position's event for the reader.

IncomingMidiQueue::IncomingMidiQueue(std::size_t minimumCapacity)
{
    std::size_t capacity = 2;
    while (capacity < minimumCapacity)
        capacity <<= 1;
    mask = capacity - 1;
    slots = std::make_unique<Slot[]>(capacity);
    for (std::size_t i = 0; i < capacity; ++i)
        slots[i].sequence.store(i, std::memory_order_relaxed);
}

bool IncomingMidiQueue::push(const Event& event) noexcept
{
    auto position = writePosition.load(std::memory_order_relaxed);
    for (;;)
    {
        auto& slot = slots[position & mask];
        const auto sequence = slot.sequence.load(std::memory_order_acquire);
        const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0)
        {
            if (writePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                slot.event = event;
                slot.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            return false;
        }
        else
        {
            position = writePosition.load(std::memory_order_relaxed);
        }
    }
}

bool IncomingMidiQueue::pop(Event& event) noexcept
{
    const auto position = readPosition.load(std::memory_order_relaxed);
    auto& slot = slots[position & mask];
    const auto sequence = slot.sequence.load(std::memory_order_acquire);
    if (static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position + 1) < 0)
        return false;
    event = slot.event;
    slot.sequence.store(position + mask + 1, std::memory_order_release);
    readPosition.store(position + 1, std::memory_order_relaxed);
    return true;
}
