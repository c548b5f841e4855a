#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

namespace midibuffer
{
// The room one event of numBytes takes in a juce::MidiBuffer.
constexpr int bytesPerEvent(int numBytes)
{
    return static_cast<int>(sizeof(juce::int32) + sizeof(juce::uint16)) + numBytes;
}

// Appends a message to a buffer whose events all lie at or before the
// position, in constant time (MidiBuffer::addEvent searches from the buffer's
// start on every call, so a block of appends takes time growing with the
// square of their number). The caller keeps within the room it reserved.
// Writes JUCE 7's layout of a buffer's events (position, size, bytes), which
// the tests pin.
inline void appendInOrder(juce::MidiBuffer& buffer, const juce::uint8* data, int numBytes, int position)
{
    if (numBytes <= 0 || numBytes > 0xffff)
        return;
    juce::uint8 header[sizeof(juce::int32) + sizeof(juce::uint16)];
    const auto size = static_cast<juce::uint16>(numBytes);
    std::memcpy(header, &position, sizeof(juce::int32));
    std::memcpy(header + sizeof(juce::int32), &size, sizeof(juce::uint16));
    buffer.data.addArray(static_cast<const juce::uint8*>(header), static_cast<int>(sizeof(header)));
    buffer.data.addArray(data, numBytes);
}
} // namespace midibuffer
