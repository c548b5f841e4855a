#pragma once

// A golden render's samples, kept beside its hash so that a mismatch can say
// where the sound changed, not only that it did.
//
//   TV_GOLDEN_PRINT=1      every checked render prints its name and hash, the
//                          table to paste when a change of sound is meant.
//   TV_GOLDEN_REFERENCE=D  a render that matches its hash writes its samples
//                          into folder D; a render that does not compares
//                          itself with what a passing build wrote there and
//                          names its first differing sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport
{
class GoldenRender
{
public:
    // `unit` names what one value is in messages ("sample", "event").
    GoldenRender(std::string name, int numChannels, const char* unit = "sample")
        : name(std::move(name)), unit(unit), channels(static_cast<size_t>(numChannels))
    {
    }

    void add(int channel, double value) { channels[static_cast<size_t>(channel)].push_back(value); }
    void add(int channel, const float* values, int numValues)
    {
        auto& c = channels[static_cast<size_t>(channel)];
        c.insert(c.end(), values, values + numValues);
    }

    // Passes when the hash is the golden one; prints, stores or compares as
    // the environment asks.
    ::testing::AssertionResult check(std::uint64_t actual, std::uint64_t expected) const
    {
        if (std::getenv("TV_GOLDEN_PRINT") != nullptr)
            std::printf("[golden] %-40s %s\n", name.c_str(), hex(actual).c_str());
        const char* folder = std::getenv("TV_GOLDEN_REFERENCE");
        if (actual == expected)
        {
            if (folder != nullptr)
                write(std::string(folder) + "/" + fileName());
            return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure()
                       << "render \"" << name << "\" hashes to " << hex(actual) << ", golden " << hex(expected);
        if (folder == nullptr)
            return failure << " (set TV_GOLDEN_REFERENCE to a folder a passing build filled to see where)";
        return failure << "; " << whereItDiffers(std::string(folder) + "/" + fileName());
    }

    static std::string hex(std::uint64_t value)
    {
        char text[24];
        std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
        return text;
    }

private:
    std::string fileName() const
    {
        std::string file;
        for (char c : name)
            file += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
        return file + ".golden";
    }

    // Channel count, then per channel its length and its values as raw doubles.
    void write(const std::string& path) const
    {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        std::ofstream out(path, std::ios::binary);
        const auto numChannels = static_cast<std::uint64_t>(channels.size());
        out.write(reinterpret_cast<const char*>(&numChannels), sizeof numChannels);
        for (const auto& c : channels)
        {
            const auto length = static_cast<std::uint64_t>(c.size());
            out.write(reinterpret_cast<const char*>(&length), sizeof length);
            out.write(reinterpret_cast<const char*>(c.data()), static_cast<std::streamsize>(c.size() * sizeof(double)));
        }
    }

    std::vector<std::vector<double>> read(const std::string& path) const
    {
        std::vector<std::vector<double>> reference;
        std::ifstream in(path, std::ios::binary);
        std::uint64_t numChannels = 0;
        if (!in.read(reinterpret_cast<char*>(&numChannels), sizeof numChannels) || numChannels > 4096)
            return {};
        for (std::uint64_t i = 0; i < numChannels; ++i)
        {
            std::uint64_t length = 0;
            if (!in.read(reinterpret_cast<char*>(&length), sizeof length) || length > (1u << 28))
                return {};
            std::vector<double> c(static_cast<size_t>(length));
            if (!in.read(reinterpret_cast<char*>(c.data()), static_cast<std::streamsize>(length * sizeof(double))))
                return {};
            reference.push_back(std::move(c));
        }
        return reference;
    }

    static bool sameBits(double a, double b)
    {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, &a, sizeof a);
        std::memcpy(&y, &b, sizeof b);
        return x == y;
    }

    // The earliest value (over all channels) that differs from the reference.
    std::string whereItDiffers(const std::string& path) const
    {
        const auto reference = read(path);
        if (reference.empty())
            return "no reference render in " + path;
        if (reference.size() != channels.size())
            return std::to_string(channels.size()) + " channels where the reference has "
                   + std::to_string(reference.size());
        size_t first = SIZE_MAX;
        size_t firstChannel = 0;
        for (size_t c = 0; c < channels.size(); ++c)
        {
            const auto& mine = channels[c];
            const auto& theirs = reference[c];
            const size_t common = std::min(mine.size(), theirs.size());
            size_t i = 0;
            while (i < common && sameBits(mine[i], theirs[i]))
                ++i;
            if (i == common && mine.size() == theirs.size())
                continue;
            if (i < first)
            {
                first = i;
                firstChannel = c;
            }
        }
        if (first == SIZE_MAX)
            return "the same values as the reference render: the golden hash, or the way the test hashes, changed";
        const auto& mine = channels[firstChannel];
        const auto& theirs = reference[firstChannel];
        char text[160];
        std::snprintf(text, sizeof text, "first differing %s: %zu of channel %zu, %s where the reference has %s", unit,
                      first, firstChannel, valueText(mine, first).c_str(), valueText(theirs, first).c_str());
        return text;
    }

    static std::string valueText(const std::vector<double>& values, size_t i)
    {
        if (i >= values.size())
            return "nothing (it ends)";
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", values[i]);
        return text;
    }

    std::string name;
    const char* unit;
    std::vector<std::vector<double>> channels;
};
} // namespace testsupport
