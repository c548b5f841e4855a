/*
 * Builds a whole RIFF/WAVE file in a byte vector, header first and then the interleaved samples,
 * and moves it into place with a rename. The sizes are worked out before the first byte is
 * written, because the header states them ahead of the data. The small put functions append to the
 * same vector, so their calls must follow the order of the fields in the file.
 */
#include "tools/host/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace host
{
namespace
{
// Low byte first, as RIFF wants, whatever the machine's own byte order; bits above the lowest 16
// are dropped.
void put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}
} // namespace

bool writeWav(const std::string& path, const std::vector<std::vector<float>>& channels, double sampleRate,
              WavFormat format, std::string& error)
{
    if (channels.empty())
    {
        error = "no channels to write";
        return false;
    }
    // The first channel sets the length: a shorter one is filled up with zeros below, a longer one
    // is cut.
    const std::size_t frames = channels.front().size();
    const auto numChannels = static_cast<std::uint32_t>(channels.size());
    const bool isFloat = format == WavFormat::float32;
    const std::uint32_t bytesPerSample = isFloat ? 4 : 2;
    // Reckoned in 64 bits so the product does not wrap before the test. The limit stays 255 below
    // the 32-bit maximum, which leaves room for the header bytes that the RIFF size adds, 50 for
    // float and 36 for PCM.
    const std::uint64_t dataBytes64 = static_cast<std::uint64_t>(frames) * numChannels * bytesPerSample;
    if (dataBytes64 > 0xffffff00u)
    {
        error = "too long for a RIFF file";
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(dataBytes64);
    const auto rate = static_cast<std::uint32_t>(std::lround(sampleRate));

    std::vector<unsigned char> out;
    out.reserve(64 + dataBytes);
    const std::uint32_t fmtBytes = isFloat ? 18 : 16; // non-PCM formats carry cbSize
    const std::uint32_t factBytes = isFloat ? 12 : 0; // and a fact chunk
    putTag(out, "RIFF");
    put32(out, 4 + (8 + fmtBytes) + factBytes + (8 + dataBytes + (dataBytes & 1)));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, fmtBytes);
    put16(out, isFloat ? 3 : 1); // WAVE_FORMAT_IEEE_FLOAT or PCM
    put16(out, numChannels);
    put32(out, rate);
    put32(out, rate * numChannels * bytesPerSample);
    put16(out, numChannels * bytesPerSample);
    put16(out, bytesPerSample * 8);
    if (isFloat)
    {
        put16(out, 0);
        putTag(out, "fact");
        put32(out, 4);
        put32(out, static_cast<std::uint32_t>(frames));
    }
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i)
        for (const auto& channel : channels)
        {
            const float sample = i < channel.size() ? channel[i] : 0.0f;
            if (isFloat)
            {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &sample, sizeof bits);
                put32(out, bits);
            }
            else
            {
                // A NaN would pass through clamp and leave lround without a meaningful result, so
                // non-finite samples become silence. The scale is symmetric: 1.0 gives 32767, -1.0
                // gives -32767, and 0.5 rounds up to 16384.
                const float clipped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
                const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
                put16(out, static_cast<std::uint16_t>(value));
            }
        }
    if (dataBytes & 1)
        out.push_back(0);

    // through a temporary file, so a failed write leaves no half file behind
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot open " + temporary + " for writing";
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace host
