// The product instance through its VST face while other threads use it as
// hosts and the editor do: an offline render (faster than real time, the
// internal sequencer playing) must come out bit for bit as the same render
// with nobody else busy, and the echo notes must stay on the step grid.

#include "drummachine/Talvoren.h"
#include "framework/HandOver.h"
#include "framework/MidiControl.h"
#include "tests/common/TestSupport.h"
#include "framework/ModuleMessageThread.h"
#include "framework/VstAdapter.h"
#include "gui/editor/TalvorenEditor.h"
#include "gui/skin/BasePluginEditor.h"
#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double tempo = 120.0;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int numBlocks = 1200; // 14 s of audio: the sanitizers run it ten times slower
#else
constexpr int numBlocks = 6000; // 70 s of audio
#endif

// Controllers learned for the case that moves them, and the preset parameters they drive.
constexpr int learnedControllers[] = { 20, 21, 22, 23 };
constexpr int learnedParameters[] = { 0, 5, 18, 30 };

juce::File& settingsFolder()
{
    static juce::File folder;
    return folder;
}

// The product instance as the module's entry makes it, in process so that the
// test reaches its processor, with a settings folder of the test's own.
vst::AEffect* makeInstance(vst::audioMasterCallback host)
{
    auto user = std::make_unique<ModuleMessageThread::User>();
    if (!*user)
        return nullptr;
    vst::AEffect* effect = nullptr;
    ModuleMessageThread::call([host, &user, &effect] {
        registerBasePluginEditor();
        registerTalvorenEditor();
        auto processor = std::make_unique<Talvoren>();
        processor->prepareInstance();
        processor->settingsFolder = settingsFolder();
        processor->initialise();
        processor->buildEditor();
        auto* adapter =
            new VstAdapter(host, std::move(processor), { vst::fourCharCode('T', 'L', 'V', '2'), 66817, "Us" },
                           std::move(user), VstAdapter::MessageLoop::ownThread);
        effect = adapter->getEffect();
    });
    return effect;
}

Talvoren& processorOf(host::PluginHost& plugin)
{
    auto* adapter = static_cast<VstAdapter*>(plugin.getEffect()->object);
    return dynamic_cast<Talvoren&>(adapter->getProcessor());
}

// The MIDI the host sends with the render, the same in every run.
enum class Stream
{
    sequencerOnly,
    programsAndControllers
};

struct Case
{
    const char* name;
    Stream stream;
    bool restoresChunks;       // only where the stream leaves the state as it was
    bool sendsFromAHostThread; // events that change nothing, from a thread other than the audio thread
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Each block's samples (every output) and the MIDI out, as one run heard them.
struct Render
{
    std::vector<std::uint64_t> blockHashes;
    std::vector<host::ReceivedMidi> midiOut;
    int eventsOutOfOrder = 0;            // MIDI out earlier than the one before it in its block, or outside the block
    double worstBlockMicroseconds = 0.0; // what the audio thread waited for at most, its own work included
};

std::uint64_t hashOf(const host::PluginHost& plugin, int numFrames)
{
    std::uint64_t h = 1469598103934665603ull;
    for (int c = 0; c < plugin.getNumOutputs(); ++c)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(plugin.getOutput(c));
        for (size_t i = 0; i < sizeof(float) * static_cast<size_t>(numFrames); ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

// What the other threads share: the instance, the state it had before the
// render began, and whether the render is done.
struct Context
{
    host::PluginHost& plugin;
    std::vector<char> bank, program;
    std::atomic<bool> done { false };
};

// Work another thread does until the render is done.
using Other = std::function<void(Context&)>;

// A settings folder of the test's own and the renders.
class InstanceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingsFolder() = testsupport::makeUniqueFolder("tv-stress");
        mapFile = settingsFolder().getChildFile("learned.tvccmap");
    }
    void TearDown() override { settingsFolder().deleteRecursively(); }

    // One instance renders numBlocks on an audio thread of its own while
    // `others` (if any) run until it is done.
    Render render(Stream stream, const std::vector<Other>& others)
    {
        host::HostSettings settings;
        settings.sampleRate = sampleRate;
        settings.blockSize = blockSize;
        settings.tempo = tempo;
        host::PluginHost plugin(settings);
        const auto loaded = plugin.load(&makeInstance);
        EXPECT_EQ(loaded, host::PluginHost::LoadResult::ok) << plugin.getError();
        if (loaded != host::PluginHost::LoadResult::ok)
            return {};
        auto& tv = processorOf(plugin);
        ModuleMessageThread::call([&] {
            for (size_t k = 0; k < std::size(learnedControllers); ++k)
                tv.midiControl->assignController(learnedControllers[k],
                                                 tv.parameterManager.getParameterById(learnedParameters[k]), false);
            tv.midiControl->saveMapFile(mapFile);
        });
        schedule(plugin, stream);
        plugin.open();
        plugin.resume();

        Render result;
        Context context { plugin, plugin.getChunk(false), plugin.getChunk(true) };
        std::vector<std::thread> threads;
        for (const auto& other : others)
            threads.emplace_back([&context, other] { other(context); });
        std::thread audio([&] {
            result.blockHashes.reserve(numBlocks);
            for (int b = 0; b < numBlocks; ++b)
            {
                const auto start = std::chrono::steady_clock::now();
                plugin.processBlock(blockSize);
                const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
                result.worstBlockMicroseconds = std::max(result.worstBlockMicroseconds, took.count());
                result.blockHashes.push_back(hashOf(plugin, blockSize));
            }
            context.done = true;
        });
        audio.join();
        for (auto& t : threads)
            t.join();
        result.midiOut = plugin.getReceivedMidi();
        plugin.close();

        // Each block's events come in one list, so its start is the position less the delta.
        std::int64_t lastBlock = -1;
        std::int32_t lastDelta = 0;
        for (const auto& m : result.midiOut)
        {
            const auto start = m.samplePosition - m.deltaFrames;
            const bool sameBlock = start == lastBlock;
            if (m.deltaFrames < 0 || m.deltaFrames >= blockSize || (sameBlock && m.deltaFrames < lastDelta))
                ++result.eventsOutOfOrder;
            lastBlock = start;
            lastDelta = m.deltaFrames;
        }
        return result;
    }

    static void schedule(host::PluginHost& plugin, Stream stream)
    {
        if (stream != Stream::programsAndControllers)
            return;
        const auto blockAt = [](int b) { return static_cast<std::int64_t>(b) * blockSize; };
        for (int b = 0; b < numBlocks; ++b)
        {
            host::MidiMessage cc;
            cc.samplePosition = blockAt(b) + (b * 37) % blockSize;
            cc.bytes[0] = 0xb0;
            cc.bytes[1] = static_cast<std::uint8_t>(learnedControllers[b % std::size(learnedControllers)]);
            cc.bytes[2] = static_cast<std::uint8_t>((b * 11) % 128);
            plugin.scheduleMidi(cc);
            if (b % 400 == 200)
            {
                host::MidiMessage program;
                program.samplePosition = blockAt(b) + 100;
                program.bytes[0] = 0xc0;
                program.bytes[1] = static_cast<std::uint8_t>((b / 400) % 4);
                plugin.scheduleMidi(program);
            }
        }
    }

    juce::File mapFile;
};

class AdapterConcurrency : public InstanceFixture, public ::testing::WithParamInterface<Case>
{
};
using AdapterChunks = InstanceFixture;

// A host's autosave and undo: the state saved, and restored as it was, over and over.
Other saveAndRestore(bool restore)
{
    return [restore](Context& c) {
        while (!c.done)
        {
            c.plugin.getChunk(false);
            c.plugin.getChunk(true);
            if (restore)
            {
                c.plugin.setChunk(c.bank, false);
                c.plugin.setChunk(c.program, true);
            }
        }
    };
}

// A host that delivers events on a thread of its own: keys above the host
// patterns, which do nothing while the internal sequencer plays.
Other hostThreadEvents()
{
    return [](Context& c) {
        constexpr int numEvents = 8;
        std::vector<vst::VstMidiEvent> events(numEvents);
        std::vector<char> listMemory(sizeof(vst::VstEvents) + numEvents * sizeof(vst::VstEvent*));
        auto* list = reinterpret_cast<vst::VstEvents*>(listMemory.data());
        auto** slots = reinterpret_cast<vst::VstEvent**>(listMemory.data() + offsetof(vst::VstEvents, events));
        list->numEvents = numEvents;
        for (int round = 0; !c.done; ++round)
        {
            for (int i = 0; i < numEvents; ++i)
            {
                auto& e = events[static_cast<size_t>(i)];
                e = {};
                e.type = vst::kVstMidiType;
                e.byteSize = sizeof(e);
                e.deltaFrames = (round * 31 + i * 57) % blockSize;
                e.midiData[0] = static_cast<char>(i % 2 == 0 ? 0x90 : 0x80);
                e.midiData[1] = static_cast<char>(108 + (round + i) % 20);
                e.midiData[2] = 100;
                slots[i] = reinterpret_cast<vst::VstEvent*>(&e);
            }
            c.plugin.dispatch(vst::effProcessEvents, 0, 0, list);
            // At a host's pace: a few lists a block, well within any event queue.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
}

// The host's display: key names (pattern names among them), parameter texts.
Other hostDisplay()
{
    return [](Context& c) {
        for (int round = 0; !c.done; ++round)
        {
            for (int key = 0; key < 128; key += 3)
                c.plugin.getMidiKeyName(9, (key + round) % 128);
            c.plugin.getParameterDisplay(round % 111);
        }
    };
}

// The editor on the message thread: its timer, the front panel's pattern
// name, and controller maps loaded from a file (the map already in use, so
// the sound stays the same).
Other editor(const juce::File& mapFile)
{
    return [mapFile](Context& c) {
        auto& tv = processorOf(c.plugin);
        for (int round = 0; !c.done; ++round)
            ModuleMessageThread::call([&] {
                if (auto* component = tv.getEditorComponent())
                    component->timerCallback();
                tv.updatePatternNameState();
                if (round % 8 == 0)
                    tv.midiControl->loadMapFile(mapFile.getFullPathName());
            });
    };
}

int distanceToGrid(std::int64_t position)
{
    const double samplesPerStep = sampleRate * 60.0 / tempo / 4.0;
    const double steps = static_cast<double>(position) / samplesPerStep;
    return static_cast<int>(std::lround(std::abs(steps - std::round(steps)) * samplesPerStep));
}
} // namespace

TEST_P(AdapterConcurrency, AnOfflineRenderIsBitIdenticalWhileOtherThreadsWork)
{
    const auto& c = GetParam();
    const auto alone = render(c.stream, {});
    std::vector<Other> others { saveAndRestore(c.restoresChunks), hostDisplay(), editor(mapFile) };
    if (c.sendsFromAHostThread)
        others.push_back(hostThreadEvents());
    HandOver::resetLongestHold();
    const auto busy = render(c.stream, others);

    std::printf("[ figures  ] worst block: %.0f us alone, %.0f us with the other threads; longest hand-over %.1f us\n",
                alone.worstBlockMicroseconds, busy.worstBlockMicroseconds, HandOver::getLongestHoldMicroseconds());
    ASSERT_EQ(alone.blockHashes.size(), busy.blockHashes.size());
    int differing = 0;
    int first = -1;
    for (size_t b = 0; b < alone.blockHashes.size(); ++b)
        if (alone.blockHashes[b] != busy.blockHashes[b])
        {
            ++differing;
            if (first < 0)
                first = static_cast<int>(b);
        }
    EXPECT_EQ(differing, 0) << "first differing block " << first << " of " << numBlocks;

    auto noteOns = [](const Render& r) {
        std::vector<std::int64_t> at;
        for (const auto& m : r.midiOut)
            if ((m.bytes[0] & 0xf0) == 0x90 && m.bytes[2] > 0)
                at.push_back(m.samplePosition);
        return at;
    };
    const auto aloneNotes = noteOns(alone);
    EXPECT_GT(aloneNotes.size(), static_cast<size_t>(numBlocks / 40)) << "the sequencer should play";
    EXPECT_EQ(noteOns(busy), aloneNotes);
    int offGrid = 0;
    for (auto at : aloneNotes)
        if (distanceToGrid(at) > 1)
            ++offGrid;
    EXPECT_EQ(offGrid, 0);
    EXPECT_EQ(alone.eventsOutOfOrder, 0);
    EXPECT_EQ(busy.eventsOutOfOrder, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, AdapterConcurrency,
    ::testing::Values(Case { "StateChunks", Stream::sequencerOnly, true, false },
                      Case { "ProgramsAndLearnedControllers", Stream::programsAndControllers, false, false },
                      Case { "EventsFromAHostThread", Stream::programsAndControllers, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

// An autosave thread and the host's UI save the state at the same moment: each
// gets the whole chunk, as a save with nobody else busy gives it.
TEST_F(AdapterChunks, TwoHostThreadsSaveTheStateAtOnce)
{
    host::PluginHost plugin;
    ASSERT_EQ(plugin.load(&makeInstance), host::PluginHost::LoadResult::ok) << plugin.getError();
    plugin.open();
    plugin.resume();
    const auto expected = plugin.getChunk(false);
    ASSERT_FALSE(expected.empty());

    std::atomic<int> different { 0 };
    auto saver = [&] {
        for (int i = 0; i < 100; ++i)
            if (plugin.getChunk(false) != expected)
                ++different;
    };
    std::thread autosave(saver);
    std::thread ui(saver);
    autosave.join();
    ui.join();
    EXPECT_EQ(different, 0);
    plugin.close();
}
