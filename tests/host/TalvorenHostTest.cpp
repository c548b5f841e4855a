// The built plug-in as our own host sees it: loaded from its shared object,
// driven through the dispatcher and processReplacing only.

#include "engine/ParameterIds.h"
#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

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

bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

// Long enough for the module's message thread to deliver what it was asked.
void settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// The chunk frame: a magic number and the text's length, little-endian, then
// the document's text and a zero byte.
std::string chunkText(const std::vector<char>& chunk)
{
    return chunk.size() > 8 ? std::string(chunk.data() + 8) : std::string();
}

std::vector<char> textChunk(const std::string& text)
{
    const std::uint32_t header[2] = { 0x21324356u, static_cast<std::uint32_t>(text.size()) };
    std::string framed(sizeof header, '\0');
    std::memcpy(&framed[0], header, sizeof header);
    framed += text;
    return std::vector<char>(framed.c_str(), framed.c_str() + framed.size() + 1);
}

vst::VstIntPtr typeText(host::PluginHost& plugin, int index, const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    return plugin.dispatch(vst::effString2Parameter, index, 0, buffer.data());
}

float loudestSample(host::PluginHost& plugin, int blocks, int frames)
{
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        plugin.processBlock(frames);
        for (int c = 0; c < plugin.getNumOutputs(); ++c)
            for (int i = 0; i < frames; ++i)
                peak = std::max(peak, std::abs(plugin.getOutput(c)[i]));
    }
    return peak;
}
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

    EXPECT_EQ(plugin.getParameterName(paramids::bassDrumLevel), "Bass Drum Level");
    // whole, not 8 characters
    EXPECT_EQ(plugin.getParameterName(paramids::closedHiHatRandThreshold), "Closed Hi Hat Rand Threshold");
    EXPECT_EQ(plugin.getParameterName(paramids::bassDrumOutputNumber), ""); // the first row hosts do not see
    EXPECT_EQ(plugin.dispatch(vst::effCanBeAutomated, paramids::accentRandThreshold), 1);
    EXPECT_EQ(plugin.dispatch(vst::effCanBeAutomated, paramids::bassDrumOutputNumber), 0);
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
    first.plugin.setParameter(paramids::midCongaLevel, 0.25f);
    first.plugin.setParameter(paramids::accentRandThreshold, 1.0f);
    EXPECT_FLOAT_EQ(first.plugin.getParameter(paramids::midCongaLevel), 0.25f);
    EXPECT_EQ(first.plugin.getCounts().automate, 0);

    const auto chunk = first.plugin.getChunk(false);
    ASSERT_FALSE(chunk.empty());

    Loaded second;
    ASSERT_EQ(second.result, host::PluginHost::LoadResult::ok);
    EXPECT_NE(second.plugin.getParameter(paramids::midCongaLevel), 0.25f);
    EXPECT_EQ(second.plugin.setChunk(chunk, false), 1);
    EXPECT_FLOAT_EQ(second.plugin.getParameter(paramids::midCongaLevel), 0.25f);
    EXPECT_FLOAT_EQ(second.plugin.getParameter(paramids::accentRandThreshold),
                    first.plugin.getParameter(paramids::accentRandThreshold));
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

// What the host asks for itself (a restore of the bank or the program, a
// program of its own) is no automation; the host is asked once to read the
// display again. What the plug-in changes by itself (a MIDI program change,
// a controller that MIDI learn assigned) is.
TEST(TalvorenHost, RestoresAreNoAutomationWhileThePluginsOwnChangesAre)
{
    Loaded first;
    ASSERT_EQ(first.result, host::PluginHost::LoadResult::ok);
    first.plugin.setParameter(paramids::midCongaLevel, 0.25f);
    first.plugin.setParameter(paramids::bassDrumMute, 1.0f);
    first.plugin.setParameter(paramids::bassDrumRandThreshold, 0.4f);
    auto bankText = chunkText(first.plugin.getChunk(false));
    const auto program = first.plugin.getChunk(true);
    ASSERT_FALSE(program.empty());
    // A map in the bank that drives "Bass Drum Level" by controller 7.
    const std::string emptyMap = "<MidiControlMap name=\"Talvoren\"/>";
    const auto mapAt = bankText.find(emptyMap);
    ASSERT_NE(mapAt, std::string::npos) << bankText.substr(0, 200);
    bankText.replace(mapAt, emptyMap.size(),
                     "<MidiControlMap name=\"Talvoren\"><assign CC=\"7\" param=\"Bass Drum Level\"/></MidiControlMap>");

    Loaded second;
    ASSERT_EQ(second.result, host::PluginHost::LoadResult::ok);
    auto& plugin = second.plugin;
    settle();
    const auto atStart = plugin.getCounts();

    const struct
    {
        const char* what;
        std::vector<char> chunk;
        bool program;
    } restores[] = { { "bank", textChunk(bankText), false }, { "program", program, true } };
    // The bank holds the host's values; the program the current preset's.
    for (const auto& r : restores)
    {
        plugin.setParameter(paramids::midCongaLevel, 0.9f);
        const auto before = plugin.getCounts();
        EXPECT_EQ(plugin.setChunk(r.chunk, r.program), 1) << r.what;
        EXPECT_TRUE(waitUntil([&] { return plugin.getCounts().updateDisplay > before.updateDisplay; })) << r.what;
        settle();
        const auto after = plugin.getCounts();
        EXPECT_EQ(after.automate, atStart.automate) << r.what;
        EXPECT_EQ(after.updateDisplay, before.updateDisplay + 1) << r.what;
        EXPECT_NE(plugin.getParameter(paramids::midCongaLevel), 0.9f) << r.what;
    }
    EXPECT_EQ(plugin.getParameterDisplay(paramids::bassDrumMute), "On");

    // A program of the host's (it sees none) and a chunk refused change nothing.
    const auto beforeOthers = plugin.getCounts();
    plugin.dispatch(vst::effSetProgram, 0, 2);
    EXPECT_EQ(plugin.setChunk(textChunk("<PluginState application=\"Other\"/>"), false), 0);
    EXPECT_EQ(plugin.setChunk({ 'n', 'o', 'n', 'e' }, false), 0);
    settle();
    EXPECT_EQ(plugin.getCounts().automate, atStart.automate);
    EXPECT_EQ(plugin.getCounts().updateDisplay, beforeOthers.updateDisplay);

    plugin.scheduleMidi({ plugin.getSamplePosition() + 10, { 0xc9, 5, 0 }, 0 });
    plugin.processBlock(256);
    const auto afterProgramChange = plugin.getCounts();
    EXPECT_GT(afterProgramChange.automate, atStart.automate) << "a MIDI program change is the plug-in's own";

    plugin.scheduleMidi({ plugin.getSamplePosition() + 10, { 0xb0, 7, 127 }, 0 });
    plugin.processBlock(256);
    const auto afterController = plugin.getCounts();
    EXPECT_EQ(afterController.automate, afterProgramChange.automate + 1);
    EXPECT_EQ(afterController.lastAutomatedValue.at(0), 1.0f);
    EXPECT_FLOAT_EQ(plugin.getParameter(paramids::bassDrumLevel), 1.0f);
}

// Every text a parameter shows reads back through effString2Parameter, and
// plain numbers still do; a text that is neither changes nothing and is
// answered 0.
TEST(TalvorenHost, TypedTextsReadBackAsShownAndOthersAreRefused)
{
    Loaded loaded;
    ASSERT_EQ(loaded.result, host::PluginHost::LoadResult::ok);
    auto& plugin = loaded.plugin;

    for (int index = 0; index < 111; ++index)
    {
        const float value = index >= 59 && index <= 92 ? 1.0f : 0.05f + static_cast<float>(index % 9) * 0.1f;
        plugin.setParameter(index, value);
        const auto shown = plugin.getParameterDisplay(index);
        plugin.setParameter(index, index >= 59 && index <= 92 ? 0.0f : 0.99f);
        EXPECT_EQ(typeText(plugin, index, shown), 1) << index << " " << shown;
        EXPECT_EQ(plugin.getParameterDisplay(index), shown) << index;
        EXPECT_NEAR(plugin.getParameter(index), value, 0.0005f) << index << " " << shown;
    }

    const struct
    {
        int index; // a level, a mute, a solo, a threshold
        const char* typed;
        const char* shown; // nullptr: refused, and the value before stays
    } cases[] = {
        { 0, "0.25", "0.250" },  { 0, " 0.75 ", "0.750" }, { 0, "2", "1.000" },    { 0, "loud", nullptr },
        { 0, "", nullptr },      { 0, "0.5abc", nullptr }, { 0, "50%", nullptr },  { 59, "On", "On" },
        { 59, "off", "Off" },    { 59, "1", "On" },        { 59, "Onn", nullptr }, { 59, "20%", nullptr },
        { 76, "ON", "On" },      { 76, "0", "Off" },       { 93, "20%", "20%" },   { 93, " 35 % ", "35%" },
        { 93, "0.45", "45%" },   { 93, "20%%", nullptr },  { 93, "%", nullptr },   { 93, "abc%", nullptr },
        { 110, "100%", "100%" }, { 110, "On", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto before = plugin.getParameterDisplay(c.index);
        const float valueBefore = plugin.getParameter(c.index);
        EXPECT_EQ(typeText(plugin, c.index, c.typed), c.shown != nullptr ? 1 : 0) << c.index << " " << c.typed;
        EXPECT_EQ(plugin.getParameterDisplay(c.index), c.shown != nullptr ? c.shown : before)
            << c.index << " " << c.typed;
        if (c.shown == nullptr)
        {
            EXPECT_EQ(plugin.getParameter(c.index), valueBefore) << c.index << " " << c.typed;
        }
    }
    EXPECT_EQ(typeText(plugin, 111, "0.5"), 0);
    EXPECT_EQ(plugin.getCounts().automate, 0);
}

// With no X display to reach, no editor can open, and the host hears so.
TEST(TalvorenHost, AnEditorWithoutADisplayIsNotOpened)
{
    ::unsetenv("DISPLAY");
    if (::access("/tmp/.X11-unix/X0", F_OK) == 0)
        ::setenv("DISPLAY", ":32109", 1); // a server on :0 would take an unset display
    Loaded loaded;
    ASSERT_EQ(loaded.result, host::PluginHost::LoadResult::ok);
    auto& plugin = loaded.plugin;
    vst::ERect* rect = nullptr;
    EXPECT_EQ(plugin.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(plugin.dispatch(vst::effEditOpen), 0);
    plugin.dispatch(vst::effEditIdle);
    plugin.dispatch(vst::effEditClose);
    EXPECT_EQ(plugin.dispatch(vst::effEditOpen), 0);
    EXPECT_GT(loudestSample(plugin, 100, 512), 0.0f) << "the instance plays on";
}

// A rate the plug-in refuses leaves it with none: silent, as before any good
// rate, until the host names a usable one again.
TEST(TalvorenHost, ARefusedRateAfterAGoodOneIsSilent)
{
    Loaded loaded;
    ASSERT_EQ(loaded.result, host::PluginHost::LoadResult::ok);
    auto& plugin = loaded.plugin;
    EXPECT_GT(loudestSample(plugin, 100, 512), 0.0f);
    for (const float refused : { 4000.0f, 0.0f, -44100.0f, NAN })
    {
        plugin.dispatch(vst::effSetSampleRate, 0, 0, nullptr, refused);
        EXPECT_EQ(loudestSample(plugin, 50, 512), 0.0f) << refused;
        plugin.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        EXPECT_GT(loudestSample(plugin, 100, 512), 0.0f) << "after " << refused;
    }
}

namespace
{
// The note-ons the plug-in sent from a sample on, for a span, as (offset, key).
std::vector<std::pair<std::int64_t, int>> noteOnsFrom(const host::PluginHost& plugin, std::int64_t from,
                                                      std::int64_t span)
{
    std::vector<std::pair<std::int64_t, int>> found;
    for (const auto& m : plugin.getReceivedMidi())
        if ((m.bytes[0] & 0xf0) == 0x90 && m.bytes[2] > 0 && m.samplePosition >= from && m.samplePosition < from + span)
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
