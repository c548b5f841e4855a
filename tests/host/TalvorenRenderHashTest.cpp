// The default instance playing its first pattern through the whole path a host
// drives, hashed bit for bit, in both output types: a change of routing,
// block loop or hand-over that moves a single sample or event shows here, and
// TV_GOLDEN_REFERENCE (tests/common/GoldenRender.h) says where.

#include "tests/common/Fnv1a.h"
#include "tests/common/GoldenRender.h"
#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

using testsupport::Fnv1a;
using testsupport::GoldenRender;

// A copy of the module beside settings of its own, so no other test's
// settings file decides what it plays.
fs::path moduleWithSettings(const std::string& name, const std::string& outputType)
{
    const auto folder = fs::temp_directory_path() / ("talvoren-hash-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(TALVOREN_PLUGIN_PATH, folder / "Talvoren.so", fs::copy_options::overwrite_existing);
    std::ofstream(folder / "Talvoren.ini")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UserSettings application=\"Talvoren\">\n"
           "  <AudioOutputSettings><OutCharacteristics type=\""
        << outputType << "\"/></AudioOutputSettings>\n</UserSettings>\n";
    return folder;
}

struct Render
{
    int numOutputs = 0;
    std::uint64_t audio = 0;
    std::uint64_t midi = 0;
    std::size_t midiEvents = 0;
    GoldenRender audioSamples;
    GoldenRender midiEventsSeen; // each event as its sample position and bytes in one number
};

Render render(const std::string& outputType)
{
    const auto folder = moduleWithSettings(outputType, outputType);
    Render result { 0,
                    0,
                    0,
                    0,
                    GoldenRender("host " + outputType + " audio", 0),
                    GoldenRender("host " + outputType + " midi", 1, "event") };
    {
        host::HostSettings settings;
        settings.sampleRate = 44100.0;
        settings.blockSize = 64;
        host::PluginHost plugin(settings);
        if (plugin.load((folder / "Talvoren.so").string()) != host::PluginHost::LoadResult::ok)
            return result;
        plugin.open();
        plugin.resume();
        Fnv1a audio;
        result.audioSamples = GoldenRender("host " + outputType + " audio", plugin.getNumOutputs());
        for (int block = 0; block < 44100 * 4 / 64; ++block)
        {
            plugin.processBlock(64);
            for (int c = 0; c < plugin.getNumOutputs(); ++c)
            {
                audio.add(plugin.getOutput(c), 64 * sizeof(float));
                result.audioSamples.add(c, plugin.getOutput(c), 64);
            }
        }
        Fnv1a midi;
        for (const auto& e : plugin.getReceivedMidi())
        {
            midi.add(&e.samplePosition, sizeof(e.samplePosition));
            midi.add(e.bytes, 3);
            result.midiEventsSeen.add(0, static_cast<double>(e.samplePosition) * 16777216.0
                                             + static_cast<double>((e.bytes[0] & 0xff) << 16 | (e.bytes[1] & 0xff) << 8
                                                                   | (e.bytes[2] & 0xff)));
        }
        result.numOutputs = plugin.getNumOutputs();
        result.audio = audio.value;
        result.midi = midi.value;
        result.midiEvents = plugin.getReceivedMidi().size();
    }
    fs::remove_all(folder);
    return result;
}
} // namespace

TEST(TalvorenRender, TheDefaultInstancePlaysBitForBitInBothOutputTypes)
{
    struct Case
    {
        const char* outputType;
        int numOutputs;
        std::uint64_t audio;
        std::uint64_t midi;
    };
    const Case cases[] = {
        { "stereo", 24, 0x449cf8beb32aa2fdull, 0x15db8502541fa790ull },
        { "mono", 12, 0x2b7e321044bce7c3ull, 0x15db8502541fa790ull },
    };
    for (const auto& c : cases)
    {
        const auto r = render(c.outputType);
        EXPECT_EQ(r.numOutputs, c.numOutputs) << c.outputType;
        EXPECT_GT(r.midiEvents, 0u) << c.outputType;
        EXPECT_TRUE(r.audioSamples.check(r.audio, c.audio));
        EXPECT_TRUE(r.midiEventsSeen.check(r.midi, c.midi));
    }
}
