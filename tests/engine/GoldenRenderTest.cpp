#include "engine/ParameterIds.h"
#include "engine/TalvorenCore.h"
#include "tests/common/GoldenRender.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// Bit-exact fingerprints of the engine's sound. Any change to a voice's
// arithmetic, even a reordered product, changes them: work that only moves
// computations (hoisting, sharing) must leave every hash as it is.
// TV_GOLDEN_PRINT and TV_GOLDEN_REFERENCE (tests/common/GoldenRender.h) print
// the table and say where a render first differs.

namespace
{
struct Fnv1a
{
    std::uint64_t hash = 14695981039346656037ull;

    void add(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int byte = 0; byte < 8; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
};

using testsupport::GoldenRender;

// The first 4096 samples of one voice triggered at 0.8 on a fresh core.
std::uint64_t renderVoice(int voice, float rate, GoldenRender& samples)
{
    TalvorenCore core(nullptr);
    enginetest::setDefaults(core);
    core.setSampleRate(rate);
    core.trigger(voice, 0.8f);
    Fnv1a fnv;
    double frame[numInstruments];
    for (int s = 0; s < 4096; ++s)
    {
        core.renderNextSample(frame);
        fnv.add(frame[voice]);
        samples.add(0, frame[voice]);
    }
    return fnv.hash;
}
} // namespace

TEST(GoldenRender, EveryVoiceAtDefaultSettings)
{
    const struct
    {
        std::uint64_t at44100, at48000;
    } golden[numInstruments] = {
        { 0x5a1b8e4c7717ea44ull, 0x41943367d24c9c6bull }, // BD
        { 0x734d495eb8df8433ull, 0xe3d9314a4094874full }, // SD
        { 0xaa016072a0bf76d5ull, 0xdbfb890b8531dd7cull }, // LC
        { 0x6f56e334c2b85612ull, 0x2826113b54b09a32ull }, // MC
        { 0x4a08b1cc5a3590faull, 0x36e99eb22d8e2371ull }, // HC
        { 0xc8c1f9a90a29bfb0ull, 0x5f42affd1ba10e3cull }, // LT
        { 0x00d9b247bf31b68eull, 0xea37918cf6c1beefull }, // MT
        { 0x01d015c24600985eull, 0x7a6fda87525daee2ull }, // HT
        { 0x660dfe08fc8beab7ull, 0xcd4069b743e809c7ull }, // CL
        { 0xcc19a867a645e102ull, 0xd52382d2a83776f8ull }, // RS
        { 0x9d02f1a9f80df3d2ull, 0x3d067bfac2f53ebdull }, // MA
        { 0x777f88ea52c21e85ull, 0xc61202c711c174a1ull }, // CP
        { 0x6d3e0260c71bb5ccull, 0x55f6797426df7a1aull }, // CB
        { 0xc715aa8f8bb614e6ull, 0x88195991a8257266ull }, // LG
        { 0xbedc080588cef5c3ull, 0x4ca5251fb3e058ecull }, // CY
        { 0xc84341068384f9deull, 0xe51ee068b9c840aaull }, // OH
        { 0xb44acb09270259e8ull, 0xa3c05804f4a879baull }, // CH
    };
    for (int voice = 0; voice < numInstruments; ++voice)
        for (const auto rate : { 44100, 48000 })
        {
            const auto name = "engine " + instrumentShortNames[voice] + " at " + juce::String(rate);
            GoldenRender samples(name.toStdString(), 1);
            const auto hash = renderVoice(voice, static_cast<float>(rate), samples);
            EXPECT_TRUE(samples.check(hash, rate == 44100 ? golden[voice].at44100 : golden[voice].at48000));
        }
}

// The whole kit at other settings, with the choke and retriggers: one second of
// all 17 outputs at a rate where k is not 1.
TEST(GoldenRender, WholeKitAtOtherSettings)
{
    TalvorenCore core(nullptr);
    for (int id = 0; id < TalvorenCore::numParameters; ++id)
        core.setParameter(id, static_cast<float>((id * 37 % 59) / 58.0));
    core.setParameter(paramids::mainVolume, 1.0f);
    core.setSampleRate(96000.0f);
    Fnv1a fnv;
    GoldenRender samples("engine whole kit at 96000", numInstruments);
    double frame[numInstruments];
    for (int s = 0; s < 96000; ++s)
    {
        if (s % 9000 == 0)
            for (int i = 0; i < numTracks; ++i)
                if ((s / 9000 + i) % 3 != 0)
                    core.trigger(i, 0.3f + 0.07f * static_cast<float>(i % 11));
        if (s == 48000)
            core.setParameter(paramids::hiHatFiltersFreq, 0.9f);
        core.renderNextSample(frame);
        for (int i = 0; i < numInstruments; ++i)
        {
            fnv.add(frame[i]);
            samples.add(i, frame[i]);
        }
    }
    EXPECT_TRUE(samples.check(fnv.hash, 0x8364be57cd83a834ull));
}
