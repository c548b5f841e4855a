/*
 * Writes interleaved samples as a RIFF/WAVE file, in 32-bit float or 16-bit PCM. The sizes are
 * worked out before the first byte goes out, because the headers precede the data and the stream
 * never seeks back to patch them. Numbers pass through two helpers that emit the low byte first,
 * as the format requires, whatever the machine's byte order. A failed write sticks in the stream's
 * state, which is tested once at the end.
 */
#include "WavWriter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace
{
void put16(std::ofstream& out, std::uint16_t v)
{
    const char b[2] = { static_cast<char>(v & 0xff), static_cast<char>(v >> 8) };
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v)
{
    const char b[4] = { static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                        static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24) };
    out.write(b, 4);
}
} // namespace

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
              bool asFloat)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const std::uint32_t bytesPerSample = asFloat ? 4 : 2;
    // A frame is one sample per channel, so 2000 values in stereo are 1000 frames; channels must
    // not be 0.
    const auto frames = static_cast<std::uint32_t>(interleaved.size() / static_cast<size_t>(channels));
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(interleaved.size()) * bytesPerSample;
    // Float files carry the extended fmt size and a fact chunk, as readers expect.
    const std::uint32_t fmtBytes = asFloat ? 18 : 16;
    // Counts the whole fact chunk, 8 bytes of header and 4 of content, whereas fmtBytes leaves its
    // header out.
    const std::uint32_t factBytes = asFloat ? 12 : 0;

    out.write("RIFF", 4);
    // Covers what follows this field. 1000 stereo float frames give 4 + 26 + 12 + 8008 = 8050.
    put32(out, 4 + (8 + fmtBytes) + factBytes + (8 + dataBytes));
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    put32(out, fmtBytes);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    put16(out, asFloat ? 3 : 1);
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate) * static_cast<std::uint32_t>(channels) * bytesPerSample);
    put16(out, static_cast<std::uint16_t>(static_cast<std::uint32_t>(channels) * bytesPerSample));
    put16(out, static_cast<std::uint16_t>(bytesPerSample * 8));
    if (asFloat)
    {
        // Length of the empty fmt extension; these two bytes make the chunk 18 long instead of 16.
        put16(out, 0);
        out.write("fact", 4);
        put32(out, 4);
        put32(out, frames);
    }
    out.write("data", 4);
    put32(out, dataBytes);
    for (float v : interleaved)
    {
        if (asFloat)
        {
            std::uint32_t bits;
            static_assert(sizeof bits == sizeof v, "float is 32-bit");
            std::memcpy(&bits, &v, sizeof bits);
            put32(out, bits);
        }
        else
        {
            // Clipped before scaling, as 1.5 would become 49151 and wrap in 16 bits. Full scale
            // maps to 32767 and -32767.
            const float clipped = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
            put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767.0f))));
        }
    }
    return static_cast<bool>(out);
}
