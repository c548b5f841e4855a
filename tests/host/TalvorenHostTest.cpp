// The built plug-in as our own host sees it: loaded from its shared object,
// driven through the dispatcher and processReplacing only.

#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
const std::string pluginPath = TALVOREN_PLUGIN_PATH;

struct Loaded
{
    explicit Loaded(host::HostSettings settings = {}) : plugin(settings)
    {
        result = plugin.load(pluginPath);
        if (result == host::PluginHost::LoadResult::ok)
        {
            plugin.open();
            plugin.resume();
        }
    }
    host::PluginHost plugin;
    host::PluginHost::LoadResult result;
};
} // namespace

TEST(TalvorenHost, IdentityChannelsAndParameters)
{
    Loaded loaded;
    ASSERT_EQ(loaded.result, host::PluginHost::LoadResult::ok) << loaded.plugin.getError();
    auto& plugin = loaded.plugin;
    const auto* effect = plugin.getEffect();

    EXPECT_EQ(plugin.getText(vst::effGetEffectName), "Talvoren");
    EXPECT_EQ(plugin.getText(vst::effGetProductString), "Talvoren");
    EXPECT_EQ(effect->uniqueID, 0x544c5632);
    EXPECT_EQ(effect->version, 66817);
    EXPECT_EQ(plugin.dispatch(vst::effGetVendorVersion), 66817);
    EXPECT_EQ(plugin.dispatch(vst::effGetVstVersion), 2400);
    EXPECT_EQ(effect->flags, 0x131);
    EXPECT_EQ(plugin.dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 24);
    EXPECT_EQ(effect->numParams, 111);
    EXPECT_EQ(effect->numPrograms, 0);
    EXPECT_EQ(effect->initialDelay, 0);

    EXPECT_TRUE(plugin.getOutputPin(0).known);
    EXPECT_TRUE(plugin.getOutputPin(23).known);
    EXPECT_FALSE(plugin.getOutputPin(24).known);
    EXPECT_FALSE(plugin.getOutputPin(-1).known);
    EXPECT_FALSE(plugin.getInputPin(0).known);

    EXPECT_EQ(plugin.getParameterName(0), "Bass Drum Level");
    EXPECT_EQ(plugin.getParameterName(111), "");
    EXPECT_EQ(plugin.dispatch(vst::effCanBeAutomated, 110), 1);
    EXPECT_EQ(plugin.dispatch(vst::effCanBeAutomated, 111), 0);
    for (const char* yes : { "receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent",
                             "receiveVstTimeInfo", "conformsToWindowRules" })
        EXPECT_EQ(plugin.canDo(yes), 1) << yes;
    EXPECT_EQ(plugin.canDo("openCloseAnyThread"), -1);
    EXPECT_EQ(plugin.canDo("bypass"), 0);

    const auto key = plugin.getMidiKeyName(9, 36);
    EXPECT_TRUE(key.answered);
}

TEST(TalvorenHost, AHostVersionOfZeroGetsNoPlugin)
{
    host::HostSettings settings;
    settings.hostVersion = 0;
    Loaded loaded(settings);
    EXPECT_EQ(loaded.result, host::PluginHost::LoadResult::entryReturnedNull);
}

TEST(TalvorenHost, HostParameterChangesAreNotEchoedAndChunksCarryThemToASecondInstance)
{
    Loaded first;
    ASSERT_EQ(first.result, host::PluginHost::LoadResult::ok);
    first.plugin.setParameter(3, 0.25f);
    first.plugin.setParameter(110, 1.0f);
    EXPECT_FLOAT_EQ(first.plugin.getParameter(3), 0.25f);
    EXPECT_EQ(first.plugin.getCounts().automate, 0);

    const auto chunk = first.plugin.getChunk(false);
    ASSERT_FALSE(chunk.empty());

    Loaded second;
    ASSERT_EQ(second.result, host::PluginHost::LoadResult::ok);
    EXPECT_NE(second.plugin.getParameter(3), 0.25f);
    EXPECT_EQ(second.plugin.setChunk(chunk, false), 1);
    EXPECT_FLOAT_EQ(second.plugin.getParameter(3), 0.25f);
    EXPECT_FLOAT_EQ(second.plugin.getParameter(110), first.plugin.getParameter(110));
    EXPECT_EQ(second.plugin.getChunk(false), chunk);
}

TEST(TalvorenHost, MidiInIsProcessedAndTheOutputStaysFinite)
{
    host::HostSettings settings;
    settings.blockSize = 256;
    Loaded loaded(settings);
    ASSERT_EQ(loaded.result, host::PluginHost::LoadResult::ok);
    auto& plugin = loaded.plugin;
    for (int i = 0; i < 64; ++i)
        plugin.scheduleNote(i * 300, 10, 35 + i % 20, 1 + i, 200);
    plugin.scheduleMidi({ 5000, { 0xb9, 7, 64 }, 0 });
    plugin.scheduleMidi({ 6000, { 0xc9, 3, 0 }, 0 });
    for (int block = 0; block < 100; ++block)
    {
        plugin.processBlock(block % 7 == 0 ? 100 : 256);
        for (int c = 0; c < plugin.getNumOutputs(); ++c)
            for (int i = 0; i < 100; ++i)
                ASSERT_TRUE(std::isfinite(plugin.getOutput(c)[i]));
    }
    plugin.suspend();
    plugin.resume();
    plugin.processBlock(256);
    EXPECT_EQ(plugin.getNumOutputs(), 24);
}

namespace
{
// The note-ons the plug-in sent from a sample on, for a span, as (offset, key).
std::vector<std::pair<std::int64_t, int>> noteOnsFrom(const host::PluginHost& plugin, std::int64_t from,
                                                      std::int64_t span)
{
    std::vector<std::pair<std::int64_t, int>> found;
    for (const auto& m : plugin.getReceivedMidi())
        if ((m.bytes[0] & 0xf0) == 0x90 && m.bytes[2] > 0 && m.samplePosition >= from
            && m.samplePosition < from + span)
            found.emplace_back(m.samplePosition - from, m.bytes[1]);
    return found;
}
} // namespace

TEST(TalvorenHost, TheSequencePlaysOnThroughSuspendAndAllNotesOffWhileTheHostPlays)
{
    Loaded loaded; // resumed with the transport playing: the native sequence starts
    ASSERT_EQ(loaded.result, host::PluginHost::LoadResult::ok);
    auto& plugin = loaded.plugin;
    constexpr int block = 512;
    constexpr std::int64_t span = 80 * block;
    auto run = [&plugin](int blocks) {
        for (int i = 0; i < blocks; ++i)
            plugin.processBlock(block);
    };
    run(80);
    const auto firstStart = noteOnsFrom(plugin, 0, span);
    ASSERT_FALSE(firstStart.empty());
    ASSERT_EQ(firstStart.front().first, 0);

    // An audio-settings change: suspend and resume while the host plays on.
    plugin.suspend();
    plugin.resume();
    const auto resumed = plugin.getSamplePosition();
    run(80);
    EXPECT_EQ(noteOnsFrom(plugin, resumed, span), firstStart) << "at once, on the sequence's own grid";

    // All Notes Off, as hosts send on locate and loop: the sequence that
    // follows the transport starts again in the next block.
    const auto panic = plugin.getSamplePosition() + 100;
    plugin.scheduleMidi({ panic, { 0xb0, 123, 0 }, 0 });
    run(1);
    int closed = 0;
    for (const auto& m : plugin.getReceivedMidi())
        closed += (m.bytes[0] & 0xf0) == 0x80 && m.samplePosition == panic ? 1 : 0;
    EXPECT_GT(closed, 0) << "the sounding echo notes close at the controller";
    const auto restarted = plugin.getSamplePosition();
    run(80);
    EXPECT_EQ(noteOnsFrom(plugin, restarted, span), firstStart);
}
