#pragma once

#include <string>
#include <vector>

// Writes interleaved samples as a RIFF WAVE file: 32-bit IEEE float, or 16-bit
// PCM (clipped to -1..1). Answers false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
              bool asFloat);
