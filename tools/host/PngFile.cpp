/*
 * Turns RGB pixels into a complete PNG in memory, then writes it to disk in one go. The pixels
 * become rows of bytes, zlib packs the rows, and putChunk wraps each part with its length and
 * checksum on its way into the output vector. The file gets its real name only at the last step,
 * by a rename. Failures come back as false with the reason in problem.
 */
#include "tools/host/PngFile.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host
{
namespace
{
// PNG stores its integers with the high byte first, so the shift runs 24, 16, 8, 0: 0x00000102
// comes out as 00 00 01 02.
void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>((value >> shift) & 0xff));
}

// The length counts the data alone, while the checksum covers the type and the data, hence the
// start mark taken after the length is written. Empty data, as for IEND, still gives a full chunk
// of 12 bytes.
void putChunk(std::vector<unsigned char>& out, const char type[4], const std::vector<unsigned char>& data)
{
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const auto typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = ::crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}
} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
              std::string& problem)
{
    if (width <= 0 || height <= 0
        || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
        problem = "no picture to write";
        return false;
    }
    // Each row: filter type 0, then R, G, B per pixel.
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    std::vector<unsigned char> raw(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        unsigned char* row = raw.data() + rowBytes * static_cast<std::size_t>(y);
        row[0] = 0;
        for (int x = 0; x < width; ++x)
        {
            const auto p =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            row[1 + 3 * x] = static_cast<unsigned char>((p >> 16) & 0xff);
            row[2 + 3 * x] = static_cast<unsigned char>((p >> 8) & 0xff);
            row[3 + 3 * x] = static_cast<unsigned char>(p & 0xff);
        }
    }
    // compressBound gives the worst case size; compress2 then replaces it with the size really
    // used, to which the buffer is cut.
    uLongf packedSize = ::compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (::compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    {
        problem = "zlib could not compress the picture";
        return false;
    }
    packed.resize(packedSize);

    std::vector<unsigned char> file { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::vector<unsigned char> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), { 8, 2, 0, 0, 0 }); // 8 bits, RGB, deflate, no filter, no interlace
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});

    // Through a temporary file, so a failed write leaves no half picture.
    const std::string temporary = path + ".part";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(temporary.c_str(), "wb"), &std::fclose);
    if (out == nullptr)
    {
        problem = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
    // Closed by hand because buffered bytes may fail to reach the disk only here; release keeps
    // the unique_ptr from closing the file twice.
    const bool closed = std::fclose(out.release()) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        problem = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace host
