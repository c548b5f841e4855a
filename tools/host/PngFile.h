#pragma once

// Writes 8-bit RGB pictures as PNG files with zlib, for the host's
// screenshots of an editor window; no image library needed.

#include <cstdint>
#include <string>
#include <vector>

namespace host
{
// pixels: width * height values 0xRRGGBB, row by row from the top.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
              std::string& problem);
} // namespace host
