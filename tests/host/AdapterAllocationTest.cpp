// The adapter's audio path (effProcessEvents, processReplacing, process)
// never touches the heap, whatever MIDI the host sends.

#include "drummachine/Talvoren.h"
#include "framework/VstAdapter.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/TestPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>

namespace
{
// Passes its MIDI on (so the adapter sends it back to the host) and asks the
// play head, as a sequencer does in every block.
class EchoPlugin : public TestPlugin
{
public:
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (auto* head = getPlayHead())
            if (auto position = head->getPosition())
                playing = position->getIsPlaying();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.getWritePointer(c)[0] = 0.5f;
    }
    int getMaxNumOutputChannels() const override { return 24; }
    bool playing = false;
};

// The plug-in may call the host from its message thread while the audio thread
// does: the count is an atomic and each thread gets its own time info.
std::atomic<int> eventsToHost { 0 };
std::atomic<double> transportSamples { 0.0 }; // where the host's playing transport is

vst::VstIntPtr host(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
        case vst::audioMasterVersion: return vst::kVstVersion;
        case vst::audioMasterGetTime:
        {
            thread_local vst::VstTimeInfo timeInfo {};
            timeInfo.sampleRate = 44100.0;
            timeInfo.tempo = 120.0;
            timeInfo.samplePos = transportSamples;
            timeInfo.ppqPos = timeInfo.samplePos / 44100.0 * 2.0;
            timeInfo.flags = vst::kVstTransportPlaying | vst::kVstTempoValid | vst::kVstPpqPosValid;
            return reinterpret_cast<vst::VstIntPtr>(&timeInfo);
        }
        case vst::audioMasterProcessEvents:
            eventsToHost += static_cast<const vst::VstEvents*>(ptr)->numEvents;
            return 1;
        default: return 0;
    }
}
} // namespace

TEST(VstAdapterAudioPath, RendersWithMidiInAndOutWithoutAllocating)
{
    auto processor = std::make_unique<EchoPlugin>();
    processor->initialise();
    auto* plugin = processor.get();
    auto* adapter = new VstAdapter(&host, std::move(processor), { 1, 1, "" }, nullptr);
    auto* effect = adapter->getEffect();
    effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, vst::effSetBlockSize, 0, 512, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);

    constexpr int numEvents = 16;
    std::vector<vst::VstMidiEvent> notes(numEvents);
    std::vector<char> listMemory(sizeof(vst::VstEvents) + numEvents * sizeof(vst::VstEvent*));
    auto* list = reinterpret_cast<vst::VstEvents*>(listMemory.data());
    auto** slots = reinterpret_cast<vst::VstEvent**>(listMemory.data() + offsetof(vst::VstEvents, events));
    list->numEvents = numEvents;
    for (int i = 0; i < numEvents; ++i)
    {
        auto& n = notes[static_cast<size_t>(i)];
        n.type = vst::kVstMidiType;
        n.byteSize = sizeof(n);
        n.deltaFrames = i * 90; // some lie beyond a 512 block
        n.midiData[0] = static_cast<char>(i % 2 == 0 ? 0x99 : 0x89);
        n.midiData[1] = 36;
        n.midiData[2] = 100;
        slots[i] = reinterpret_cast<vst::VstEvent*>(&n);
    }
    std::vector<std::vector<float>> channels(24, std::vector<float>(2048));
    std::vector<float*> outputs;
    for (auto& c : channels)
        outputs.push_back(c.data());

    auto block = [&](int frames, bool replacing) {
        effect->dispatcher(effect, vst::effProcessEvents, 0, 0, list, 0.0f);
        (replacing ? effect->processReplacing : effect->process)(effect, nullptr, outputs.data(), frames);
    };
    block(512, true); // the first block may meet lazily made statics

    {
        // The counter sees the vector, its elements and their release.
        testsupport::ScopedAllocationCounter probe;
        delete new std::vector<int>(10);
        ASSERT_EQ(probe.count(), 4);
    }

    testsupport::ScopedAllocationCounter counter;
    for (int i = 0; i < 50; ++i)
    {
        block(512, true);
        block(100, true);
        block(2000, true); // rendered in pieces
        block(256, false);
    }

    EXPECT_EQ(counter.count(), 0);
    EXPECT_GT(eventsToHost.load(), 50 * 4 * 4);
    EXPECT_TRUE(plugin->playing);
    EXPECT_EQ(channels[23][0], 1.0f); // the last, accumulating block added to the one before

    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}

// A host (or a broken sequencer) that stamps events far beyond the block, many
// per block, block after block: the events carried for later stay within a
// bounded queue made up front, so the audio thread never allocates and each
// block's work stays bounded. The block times are printed, not asserted.
TEST(VstAdapterAudioPath, EventsFarBeyondTheBlockNeverGrowTheQueue)
{
    const auto folder = testsupport::makeUniqueFolder("tv-flood");
    auto processor = std::make_unique<Talvoren>();
    processor->settingsFolder = folder;
    processor->initialise();
    auto* adapter = new VstAdapter(&host, std::move(processor), { 1, 1, "" }, nullptr);
    auto* effect = adapter->getEffect();
    const struct Closer
    {
        vst::AEffect* effect;
        juce::File folder;
        ~Closer()
        {
            effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
            folder.deleteRecursively();
        }
    } closer { effect, folder };
    effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, vst::effSetBlockSize, 0, 512, nullptr, 0.0f);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);

    constexpr int perBlock = 256;
    constexpr int numBlocks = 400;
    std::vector<vst::VstMidiEvent> events(perBlock);
    std::vector<char> listMemory(sizeof(vst::VstEvents) + perBlock * sizeof(vst::VstEvent*));
    auto* list = reinterpret_cast<vst::VstEvents*>(listMemory.data());
    auto** slots = reinterpret_cast<vst::VstEvent**>(listMemory.data() + offsetof(vst::VstEvents, events));
    list->numEvents = perBlock;
    const auto fill = [&](int block) {
        for (int i = 0; i < perBlock; ++i)
        {
            auto& e = events[static_cast<size_t>(i)];
            e = {};
            e.type = vst::kVstMidiType;
            e.byteSize = sizeof(e);
            // seconds to hours ahead, and the latest a delta can say
            e.deltaFrames = i % 16 == 15 ? INT_MAX : 44100 * (1 + (block * perBlock + i) % 4000);
            const int kind = i % 4;
            e.midiData[0] = static_cast<char>(kind == 0 ? 0x99 : kind == 1 ? 0x89 : kind == 2 ? 0xb0 : 0xc0);
            e.midiData[1] = static_cast<char>(kind == 3 ? i % 4 : 36 + i % 40);
            e.midiData[2] = static_cast<char>(kind == 3 ? 0 : 100);
            slots[i] = reinterpret_cast<vst::VstEvent*>(&e);
        }
    };
    std::vector<std::vector<float>> channels(static_cast<size_t>(effect->numOutputs), std::vector<float>(512));
    std::vector<float*> outputs;
    for (auto& c : channels)
        outputs.push_back(c.data());
    effect->processReplacing(effect, nullptr, outputs.data(), 512); // lazily made statics are made now

    std::vector<double> microseconds;
    microseconds.reserve(numBlocks);
    int allocations = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        fill(b);
        transportSamples = 512.0 * (b + 1);
        const auto start = std::chrono::steady_clock::now();
        {
            testsupport::ScopedAllocationCounter counter;
            effect->dispatcher(effect, vst::effProcessEvents, 0, 0, list, 0.0f);
            effect->processReplacing(effect, nullptr, outputs.data(), 512);
            allocations = counter.count();
        }
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // A queue that grows has lost its bound: the blocks after only get slower.
        ASSERT_EQ(allocations, 0) << "block " << b << " of " << numBlocks << ", which took "
                                  << static_cast<long>(microseconds.back()) << " us";
    }

    const auto lastTenth = microseconds.begin() + numBlocks * 9 / 10;
    const double worst = *std::max_element(microseconds.begin(), microseconds.end());
    double late = 0.0;
    for (auto it = lastTenth; it != microseconds.end(); ++it)
        late += *it;
    late /= static_cast<double>(microseconds.end() - lastTenth);
    std::printf("[ figures  ] %d events a block for %d blocks: worst block %.1f us, last tenth %.1f us on average\n",
                perBlock, numBlocks, worst, late);
    ::testing::Test::RecordProperty("worstBlockMicroseconds", static_cast<int>(worst));
    ::testing::Test::RecordProperty("lateBlockMicroseconds", static_cast<int>(late));
}
