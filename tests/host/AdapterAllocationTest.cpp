// The adapter's audio path (effProcessEvents, processReplacing, process)
// allocates nothing. This program replaces the C library's allocation
// functions to count the calls made on the audio thread while it renders;
// operator new reaches them too. Sanitizer builds bring their own allocator,
// so there the count is not taken.

#include "framework/VstAdapter.h"
#include "tests/framework/TestPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#if !defined(__SANITIZE_ADDRESS__)
#define TV_COUNT_ALLOCATIONS 1
#endif

namespace
{
thread_local bool countingHere = false;
std::atomic<int> allocations { 0 };

inline void noteAllocation()
{
    if (countingHere)
        allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

#if TV_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);
    void __libc_free(void*);

    void* malloc(size_t size)
    {
        noteAllocation();
        return __libc_malloc(size);
    }
    void* calloc(size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc(p, size);
    }
    void* memalign(size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }
    void* aligned_alloc(size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }
    int posix_memalign(void** out, size_t alignment, size_t size)
    {
        noteAllocation();
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }
    void free(void* p)
    {
        __libc_free(p);
    }
}
#endif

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

int eventsToHost = 0;
vst::VstTimeInfo timeInfo {};

vst::VstIntPtr host(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
        case vst::audioMasterVersion:
            return vst::kVstVersion;
        case vst::audioMasterGetTime:
            timeInfo.sampleRate = 44100.0;
            timeInfo.tempo = 120.0;
            timeInfo.flags = vst::kVstTransportPlaying | vst::kVstTempoValid;
            return reinterpret_cast<vst::VstIntPtr>(&timeInfo);
        case vst::audioMasterProcessEvents:
            eventsToHost += static_cast<const vst::VstEvents*>(ptr)->numEvents;
            return 1;
        default:
            return 0;
    }
}
} // namespace

TEST(VstAdapterAudioPath, RendersWithMidiInAndOutWithoutAllocating)
{
#if !TV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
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

    auto block = [&](int frames, bool replacing)
    {
        effect->dispatcher(effect, vst::effProcessEvents, 0, 0, list, 0.0f);
        (replacing ? effect->processReplacing : effect->process)(effect, nullptr, outputs.data(), frames);
    };
    block(512, true); // the first block may meet lazily made statics

    // The counter sees what the audio thread allocates.
    countingHere = true;
    delete new std::vector<int>(10);
    countingHere = false;
    ASSERT_EQ(allocations.load(), 2);

    allocations = 0;
    countingHere = true;
    for (int i = 0; i < 50; ++i)
    {
        block(512, true);
        block(100, true);
        block(2000, true); // rendered in pieces
        block(256, false);
    }
    countingHere = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(eventsToHost, 50 * 4 * 4);
    EXPECT_TRUE(plugin->playing);
    EXPECT_EQ(channels[23][0], 1.0f); // the last, accumulating block added to the one before

    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}
