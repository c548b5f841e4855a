#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport
{
// The 64-bit FNV-1a hash of bytes added in order: renders hashed bit for bit.
struct Fnv1a
{
    std::uint64_t value = 14695981039346656037ull;
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
};
} // namespace testsupport
