#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// MIDI events handed from any host thread to the audio thread without a lock:
// a bounded queue of fixed room, allocated once, that several threads may
// fill while one drains it. A full queue drops what does not fit.
class IncomingMidiQueue
{
public:
    struct Event
    {
        std::uint8_t data[3] {};
        std::uint8_t size = 0;
        int samplePosition = 0;
    };

    // The room is rounded up to a power of two.
    explicit IncomingMidiQueue(std::size_t minimumCapacity);

    // Any thread. False when the queue is full.
    bool push(const Event& event) noexcept;
    // One consumer thread at a time. False when nothing is ready.
    bool pop(Event& event) noexcept;

private:
    struct Slot
    {
        std::atomic<std::size_t> sequence { 0 };
        Event event;
    };

    std::size_t mask;
    std::unique_ptr<Slot[]> slots;
    alignas(64) std::atomic<std::size_t> writePosition { 0 };
    alignas(64) std::atomic<std::size_t> readPosition { 0 };
};
