#pragma once

#include <string>
#include <vector>

namespace host
{
enum class WavFormat
{
    float32, // IEEE float, keeps levels above full scale
    pcm16,   // clipped at full scale, rounded
};

// Writes the channels (all of one length) interleaved into a RIFF/WAVE file.
// Answers false with a reason when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<std::vector<float>>& channels, double sampleRate,
              WavFormat format, std::string& error);
} // namespace host
