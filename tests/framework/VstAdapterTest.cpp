/*
 * Drives a VstAdapter as a host would, through the dispatcher and render calls of its AEffect, and
 * checks both what the host gets and what reached the processor. Each Instance wraps an
 * AdapterTestPlugin, which puts a known number on each channel, so a sample tells which channel it
 * came from. Calls the other way land in testHost, which notes them in the global hostLog.
 * Building an Instance clears that log, so a test sets and reads it after its latest Instance
 * exists. Sound needs a valid sample rate first, which start() sends with the block size before
 * switching on.
 */
#include "framework/VstAdapter.h"

#include "framework/XmlHelpers.h"
#include "tests/common/VstEvents.h"
#include "tests/framework/TestPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A processor that marks every channel it is given, echoes its MIDI and keeps
// one number as its state.
class AdapterTestPlugin : public TestPlugin
{
public:
    // Read by getMaxNumOutputChannels and by processBlock, so a test can change what the processor
    // wants after the adapter has announced its count.
    int outputs = 24;
    juce::String keyName = "Bass Drum";
    std::vector<int> keysAsked;
    // Stays 0.0 until prepareToPlay runs, which is how a test sees that the processor was not
    // prepared.
    double preparedRate = 0.0;
    int blocks = 0;
    int lastNumChannels = 0;
    int largestBlock = 0;
    // Positions count from the start of the block the processor was given, not of the host's
    // block, and pile up over all blocks.
    std::vector<int> midiPositions;
    int stateValue = 0;
    // Tells a chunk that was turned away from one that restored the value already there.
    int statesRead = 0;
    bool addsMarks = false; // adds its marks to the channels, as a mixing processor does

    int getMaxNumOutputChannels() const override { return outputs; }
    juce::String getMidiKeyName(int key) const override
    {
        // The overridden method is const, so recording needs the cast. The object itself is
        // created non-const, which makes the write legal.
        const_cast<AdapterTestPlugin*>(this)->keysAsked.push_back(key);
        return keyName;
    }
    void prepareToPlay(double rate, int) override { preparedRate = rate; }
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ++blocks;
        lastNumChannels = buffer.getNumChannels();
        largestBlock = juce::jmax(largestBlock, buffer.getNumSamples());
        // The smaller count bounds the loop. With 12 outputs in a buffer of 24 channels, channels
        // 12 to 23 stay as they came in, so a test can see what the adapter left there.
        for (int c = 0; c < juce::jmin(outputs, buffer.getNumChannels()); ++c)
        {
            // Channel c gets c + 1, which keeps 0.0 free to mean silence. Over cleared memory both
            // branches give the same samples; adding also reveals leftovers and channels that
            // share memory.
            if (addsMarks)
                juce::FloatVectorOperations::add(buffer.getWritePointer(c), static_cast<float>(c + 1),
                                                 buffer.getNumSamples());
            else
                juce::FloatVectorOperations::fill(buffer.getWritePointer(c), static_cast<float>(c + 1),
                                                  buffer.getNumSamples());
        }
        for (const auto meta : midi)
            midiPositions.push_back(meta.samplePosition);
    }

    std::unique_ptr<juce::XmlElement> createPluginState() override
    {
        auto root = createPluginDocument("PluginState");
        root->setAttribute("value", juce::String(stateValue));
        return root;
    }
    void readPluginState(const juce::XmlElement& root) override
    {
        ++statesRead;
        stateValue = xml::getIntAttribute(root, "value");
    }
};

// What the host was told. The plug-in may call from its message thread and the
// audio thread at once, so the counts are atomics and the list has a lock.
struct HostLog
{
    std::atomic<int> automate { 0 };
    // Zero stands for a host that gives no rate. Set it after building the Instance, whose
    // constructor resets it.
    std::atomic<vst::VstIntPtr> sampleRateAnswer { 0 };
    std::mutex lock;
    std::vector<int> midiOutDeltas;

    void reset()
    {
        automate = 0;
        sampleRateAnswer = 0;
        const std::lock_guard<std::mutex> l(lock);
        midiOutDeltas.clear();
    }
    // Returns a copy made under the lock, so the caller can compare it while another thread
    // appends.
    std::vector<int> deltas()
    {
        const std::lock_guard<std::mutex> l(lock);
        return midiOutDeltas;
    }
};
HostLog hostLog;

vst::VstIntPtr testHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
        case vst::audioMasterVersion: return vst::kVstVersion;
        case vst::audioMasterAutomate: ++hostLog.automate; return 0;
        case vst::audioMasterGetSampleRate: return hostLog.sampleRateAnswer;
        case vst::audioMasterProcessEvents:
        {
            const auto* list = static_cast<const vst::VstEvents*>(ptr);
            // The pointer array is reached by its offset because the bound declared in VstEvents
            // says nothing about how many entries numEvents announces.
            const auto* const* events = reinterpret_cast<const vst::VstEvent* const*>(
                reinterpret_cast<const char*>(list) + offsetof(vst::VstEvents, events));
            const std::lock_guard<std::mutex> l(hostLog.lock);
            for (int i = 0; i < list->numEvents; ++i)
                hostLog.midiOutDeltas.push_back(events[i]->deltaFrames);
            return 1;
        }
        default: return 0;
    }
}

// One adapter around a fresh processor, closed through the dispatcher.
struct Instance
{
    // The output count is set before initialise() and before the adapter takes the processor, so
    // it is in place whenever the announced count is read.
    explicit Instance(int announcedOutputs = 24)
    {
        hostLog.reset();
        auto processor = std::make_unique<AdapterTestPlugin>();
        processor->outputs = announcedOutputs;
        processor->initialise();
        // Taken before the move, which empties the unique_ptr. The adapter owns the processor from
        // then on; this pointer only looks at it.
        plugin = processor.get();
        adapter = new VstAdapter(&testHost, std::move(processor),
                                 { vst::fourCharCode('T', 'L', 'V', '2'), 66817, "Us" }, nullptr);
        effect = adapter->getEffect();
    }
    // Nothing here deletes the adapter, so effClose has to be the last call. After it, adapter,
    // effect and plugin must not be used.
    ~Instance() { dispatch(vst::effClose); }

    vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // Rate and block size come before switching on, the usual host order. A rate that arrives
    // after switching on is covered by NothingIsRenderedBeforeAValidRate.
    void start(float rate, int block)
    {
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(vst::effSetBlockSize, 0, block);
        dispatch(vst::effMainsChanged, 0, 1);
    }

    // Host channels of exactly the announced count, filled with a mark.
    std::vector<float> render(int frames, int channel, float mark = 7.0f)
    {
        // The mark plays the part of old data in the host's memory. Callers look at channels 0 and
        // 5, whose own values are 1.0 and 6.0, so a 7.0 there would mean the channel was not
        // written.
        std::vector<std::vector<float>> data(static_cast<size_t>(effect->numOutputs),
                                             std::vector<float>(static_cast<size_t>(frames), mark));
        std::vector<float*> pointers;
        for (auto& d : data)
            pointers.push_back(d.data());
        effect->processReplacing(effect, nullptr, pointers.data(), frames);
        return data[static_cast<size_t>(channel)];
    }

    // The note and the list are locals that end with this call, so the adapter must take what it
    // needs while effProcessEvents runs.
    void sendNote(int delta)
    {
        auto note = testsupport::makeMidiEvent(0x99, 36, 100, delta);
        auto list = testsupport::makeEventList(note);
        dispatch(vst::effProcessEvents, 0, 0, &list);
    }

    VstAdapter* adapter = nullptr;
    vst::AEffect* effect = nullptr;
    AdapterTestPlugin* plugin = nullptr;
};

// Makes EXPECT_EQ compare characters instead of addresses. The bytes must end in a zero.
std::string text(const char* bytes)
{
    return std::string(bytes);
}
} // namespace

TEST(VstAdapter, TextsStopAtWholeCharactersWithinTheirFields)
{
    struct Case
    {
        juce::String text;
        size_t field;
        size_t expectedBytes;
    };
    const juce::String e = juce::String::fromUTF8("\xc3\xa9"); // two bytes
    // A field of 64 leaves 63 bytes for text and one for the zero. Of the two-byte characters 31
    // fit, giving 62 bytes; with one "a" in front the count is 1 + 62 = 63 and the room is used
    // up.
    const Case cases[] = {
        { juce::String::repeatedString("a", 70), 64, 63 },
        { juce::String::repeatedString(e, 40), 64, 62 }, // the 63rd byte would split a character
        { "a" + juce::String::repeatedString(e, 40), 64, 63 },
        { "", 64, 0 },
        { juce::String::repeatedString("x", 40), VstAdapter::parameterNameBytes, 31 },
    };
    for (const auto& c : cases)
    {
        // Larger than the fields in the table, so the byte just behind each field is a guard that
        // lies inside the array.
        char field[128];
        std::memset(field, '#', sizeof(field));
        VstAdapter::copyUtf8(c.text, field, c.field);
        EXPECT_EQ(std::strlen(field), c.expectedBytes) << c.text;
        EXPECT_EQ(juce::String::fromUTF8(field), c.text.substring(0, juce::String::fromUTF8(field).length()));
        EXPECT_EQ(field[c.field], '#') << "wrote beyond the field";
    }

    Instance instance;
    char name[64];
    std::memset(name, '#', sizeof(name));
    instance.dispatch(vst::effGetParamName, 3, 0, name);
    EXPECT_EQ(text(name), "Mid Conga Level");
    std::memset(name, '#', sizeof(name));
    instance.dispatch(vst::effGetParamDisplay, 3, 0, name);
    EXPECT_LT(std::strlen(name), VstAdapter::parameterTextBytes);
    EXPECT_EQ(name[VstAdapter::parameterTextBytes], '#');
}

TEST(VstAdapter, KeyNamesAskOnlyForMidiKeys)
{
    Instance instance;
    instance.plugin->keyName = juce::String::repeatedString("k", 70);
    struct Case
    {
        int key;
        bool asked;
    };
    for (const auto& c :
         { Case { 0, true }, Case { 127, true }, Case { 128, false }, Case { -1, false }, Case { 100000, false } })
    {
        instance.plugin->keysAsked.clear();
        vst::MidiKeyName record {};
        record.thisKeyNumber = c.key;
        // With no zero in the name beforehand, an empty result can come only from the adapter
        // writing one, also for keys it does not ask about.
        std::memset(record.keyName, '#', sizeof(record.keyName));
        // Index 9 is none of the keys in the table, so keysAsked shows that the key is taken from
        // the record and not from the index.
        EXPECT_EQ(instance.dispatch(vst::effGetMidiKeyName, 9, 0, &record), 1);
        EXPECT_EQ(std::strlen(record.keyName), c.asked ? 63u : 0u) << c.key;
        EXPECT_EQ(instance.plugin->keysAsked, c.asked ? std::vector<int> { c.key } : std::vector<int> {});
    }
    instance.plugin->keyName = "";
    vst::MidiKeyName record {};
    record.keyName[0] = 'x';
    record.thisKeyNumber = 36;
    EXPECT_EQ(instance.dispatch(vst::effGetMidiKeyName, 0, 0, &record), 1);
    EXPECT_EQ(record.keyName[0], 0);
    EXPECT_EQ(instance.dispatch(vst::effGetMidiKeyName, 0, 0, nullptr), 0);
}

TEST(VstAdapter, TextSetsTheParameterAsTheHostsChange)
{
    Instance instance;
    auto* p = instance.plugin->parameterManager.getParameterById(3);
    ASSERT_NE(p, nullptr);
    // The clone reads the same text by the parameter's own rules, so the expected value needs no
    // knowledge of its range.
    auto expected = p->clone();
    expected->setText("0.25", false);
    // Without a difference at the start, the checks below would pass even if the text were
    // ignored.
    ASSERT_NE(expected->getNormalisedValue(), p->getNormalisedValue());

    char value[] = "0.25";
    EXPECT_EQ(instance.dispatch(vst::effString2Parameter, 3, 0, value), 1);
    EXPECT_EQ(p->getNormalisedValue(), expected->getNormalisedValue());
    EXPECT_EQ(instance.effect->getParameter(instance.effect, 3), expected->getNormalisedValue());
    EXPECT_EQ(hostLog.automate.load(), 0) << "the host's own change came back as automation";

    EXPECT_EQ(instance.dispatch(vst::effString2Parameter, 111, 0, value), 0);
    EXPECT_EQ(instance.dispatch(vst::effString2Parameter, -1, 0, value), 0);
    // With a null text the answer depends on the index alone: 1 for parameter 3, 0 for 111.
    EXPECT_EQ(instance.dispatch(vst::effString2Parameter, 3, 0, nullptr), 1);
    EXPECT_EQ(instance.dispatch(vst::effString2Parameter, 111, 0, nullptr), 0);

    // The same change made elsewhere does reach the host.
    p->setNormalisedValue(0.75f, true);
    EXPECT_EQ(hostLog.automate.load(), 1);
}

TEST(VstAdapter, ChunksAreTheAdaptersMemoryAndEmptyDataIsIgnored)
{
    Instance first;
    first.plugin->stateValue = 42;
    void* data = nullptr;
    // The call stores a pointer in data and returns the byte count. The memory stays the
    // adapter's, so the bytes are copied into saved before anything else is asked of it.
    const auto size = first.dispatch(vst::effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    ASSERT_NE(data, nullptr);
    const std::vector<char> saved(static_cast<const char*>(data), static_cast<const char*>(data) + size);

    Instance second;
    EXPECT_EQ(second.dispatch(vst::effSetChunk, 0, 0, data), 0);
    EXPECT_EQ(second.dispatch(vst::effSetChunk, 0, 16, nullptr), 0);
    // Neither a size of zero nor a null pointer got as far as the processor.
    EXPECT_EQ(second.plugin->statesRead, 0);
    EXPECT_EQ(second.dispatch(vst::effSetChunk, 0, size, const_cast<char*>(saved.data())), 1);
    EXPECT_EQ(second.plugin->stateValue, 42);
    EXPECT_EQ(first.dispatch(vst::effGetChunk, 0, 0, nullptr), 0);

    // A program chunk that the processor does not give is no memory at all.
    data = &first;
    // data holds a non-null address before the call, so finding null afterwards proves that the
    // adapter wrote it.
    EXPECT_EQ(first.dispatch(vst::effGetChunk, 1, 0, &data), 0);
    EXPECT_EQ(data, nullptr);
}

TEST(VstAdapter, NothingIsRenderedBeforeAValidRate)
{
    Instance instance;
    // NaN compares false with every number, so a check such as rate <= 0 alone would let it
    // through.
    instance.dispatch(vst::effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
    instance.dispatch(vst::effSetSampleRate, 0, 0, nullptr, -44100.0f);
    // below 8000 Hz the voices cannot run: refused like 0
    for (float rate : { 1.0f, 50.0f, 7999.0f })
        instance.dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    instance.dispatch(vst::effSetBlockSize, 0, 256);
    instance.dispatch(vst::effMainsChanged, 0, 1);
    instance.sendNote(0);
    // The host's memory was filled with 7.0, so zeros mean the adapter clears the outputs even
    // while the processor is not called.
    EXPECT_EQ(instance.render(256, 5), std::vector<float>(256, 0.0f));
    EXPECT_EQ(instance.plugin->blocks, 0);
    EXPECT_EQ(instance.plugin->preparedRate, 0.0);

    // The adapter is already switched on, so a valid rate must prepare the processor at once.
    instance.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 8000.0f);
    EXPECT_EQ(instance.plugin->preparedRate, 8000.0);
    instance.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(instance.plugin->preparedRate, 48000.0);
    EXPECT_EQ(instance.render(256, 5), std::vector<float>(256, 6.0f));
    EXPECT_TRUE(instance.plugin->midiPositions.empty()) << "an event from before the rate was kept";

    // A host that never names its rate but answers when asked.
    Instance asking;
    // No effSetSampleRate follows, so switching on has to make the adapter ask the host. The value
    // is set here because building asking has just reset the log.
    hostLog.sampleRateAnswer = 96000;
    asking.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(asking.plugin->preparedRate, 96000.0);
}

TEST(VstAdapter, TheHostGetsTheAnnouncedChannelsWhateverTheProcessorNowWants)
{
    for (const int now : { 24, 12 })
    {
        Instance instance(now == 24 ? 12 : 24);
        const int announced = instance.effect->numOutputs;
        EXPECT_EQ(instance.plugin->getTotalNumOutputChannels(), announced);
        EXPECT_EQ(instance.plugin->getTotalNumInputChannels(), 0);
        instance.start(44100.0f, 128);
        instance.plugin->outputs = now; // a restore switched the output type
        // The host's arrays hold exactly the announced channels; ASan sees any write beyond.
        std::vector<std::unique_ptr<float[]>> channels;
        std::vector<float*> pointers;
        for (int c = 0; c < announced; ++c)
        {
            channels.push_back(std::make_unique<float[]>(128));
            std::fill(channels.back().get(), channels.back().get() + 128, 7.0f);
            pointers.push_back(channels.back().get());
        }
        // Holds exactly the announced number of pointers. The vector may have spare capacity
        // behind its end, which could hide a read past the list.
        auto hostArray = std::make_unique<float*[]>(static_cast<size_t>(announced));
        std::copy(pointers.begin(), pointers.end(), hostArray.get());
        instance.effect->processReplacing(instance.effect, nullptr, hostArray.get(), 128);

        // The processor works on the larger of the two counts. With 12 announced and 24 wanted it
        // sees 24 channels, and the host receives the first 12.
        EXPECT_EQ(instance.plugin->lastNumChannels, std::max(announced, now));
        // With 24 announced and 12 wanted, channel 11 ends in 12.0 and channel 12 in silence, not
        // in the 7.0 it was filled with.
        for (int c = 0; c < announced; ++c)
            EXPECT_EQ(channels[static_cast<size_t>(c)][127], c < now ? static_cast<float>(c + 1) : 0.0f)
                << "announced " << announced << ", channel " << c;

        vst::VstPinProperties pin {};
        EXPECT_EQ(instance.dispatch(vst::effGetOutputProperties, announced - 1, 0, &pin), 1);
        EXPECT_EQ(instance.dispatch(vst::effGetOutputProperties, announced, 0, &pin), 0);
    }
}

TEST(VstAdapter, LongBlocksAreRenderedInPreparedPiecesWithTheirMidi)
{
    Instance instance;
    instance.start(44100.0f, 64);
    instance.sendNote(150);
    instance.sendNote(400); // beyond the block: the processor's to keep
    EXPECT_EQ(instance.render(200, 0), std::vector<float>(200, 1.0f));
    // 200 samples in pieces of at most 64 are 64 + 64 + 64 + 8, starting at 0, 64, 128 and 192.
    EXPECT_EQ(instance.plugin->blocks, 4);
    EXPECT_EQ(instance.plugin->largestBlock, 64);
    // The note at 150 falls in the third piece, at 22. The one at 400 goes to the last piece at
    // 208, far beyond its 8 samples, with its distance kept.
    EXPECT_EQ(instance.plugin->midiPositions, (std::vector<int> { 150 - 128, 400 - 192 }));
    // The processor leaves its MIDI in the buffer, so it goes out to the host again, counted from
    // the start of the host's block: 128 + 22 = 150. The late note is held to 199, the last sample
    // of the block.
    EXPECT_EQ(hostLog.deltas(), (std::vector<int> { 150, 199 }));
}

TEST(VstAdapter, AccumulatingProcessAddsToTheHostsChannels)
{
    Instance instance;
    instance.start(44100.0f, 32);
    std::vector<std::vector<float>> data(24, std::vector<float>(32, 0.5f));
    std::vector<float*> pointers;
    for (auto& d : data)
        pointers.push_back(d.data());
    instance.effect->process(instance.effect, nullptr, pointers.data(), 32);
    // Channel 2 carries 3.0, added to the 0.5 already there.
    EXPECT_EQ(data[2], std::vector<float>(32, 3.5f));
}

TEST(VstAdapter, ChannelsTheHostSharesNeverAddIntoEachOther)
{
    Instance instance;
    instance.start(44100.0f, 32);
    // Adding is what makes sharing visible: straight into the shared memory, channels 3 to 23
    // would sum to 4 + 5 + ... + 24 = 294, while filling would hide it.
    instance.plugin->addsMarks = true;
    std::vector<std::vector<float>> data(24, std::vector<float>(32, 0.5f));
    std::vector<float*> pointers;
    for (auto& d : data)
        pointers.push_back(d.data());
    // The last round separates the channels again, to show that nothing from the shared round
    // sticks.
    for (const bool shared : { false, true, false })
    {
        // outputs 3 to 23 on one scratch channel, as some hosts pass the outputs they discard
        for (size_t c = 3; c < pointers.size(); ++c)
            pointers[c] = shared ? data[3].data() : data[c].data();
        for (auto& d : data)
            std::fill(d.begin(), d.end(), 0.5f);
        instance.effect->processReplacing(instance.effect, nullptr, pointers.data(), 32);
        EXPECT_EQ(data[2], std::vector<float>(32, 3.0f)) << shared;
        // When shared, the 21 channels end on the same memory and the last one wins: 24.0 is the
        // mark of channel 23, not a sum. No pointer leads to data[23] then, so it keeps its 0.5.
        EXPECT_EQ(data[3], std::vector<float>(32, shared ? 24.0f : 4.0f)) << shared;
        EXPECT_EQ(data[23], std::vector<float>(32, shared ? 0.5f : 24.0f)) << shared;
    }
}

TEST(VstAdapter, RefusedChunksAnswerZeroAndChangeNothing)
{
    Instance instance;
    instance.plugin->stateValue = 5;
    const char garbage[] = "definitely not a chunk of ours";
    EXPECT_EQ(instance.dispatch(vst::effSetChunk, 0, sizeof(garbage), const_cast<char*>(garbage)), 0);

    juce::MemoryBlock foreign;
    // The wrapping and the root tag match what the processor writes, so the refusal has to come
    // from the content, here the application name.
    juce::AudioProcessor::copyXmlToBinary(*xml::parse("<PluginState application=\"Another\" value=\"9\"/>"), foreign);
    EXPECT_EQ(instance.dispatch(vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(foreign.getSize()), foreign.getData()),
              0);
    EXPECT_EQ(instance.plugin->stateValue, 5);
}

// A block waits while another thread hands something over, and is never
// silenced for it; a thread busy under the state lock does not hold it up.
TEST(VstAdapter, BlocksWaitForAHandOverAndNeverGoSilent)
{
    Instance instance;
    instance.start(48000.0f, 256);

    // These events reset themselves when a wait succeeds, so held can serve both threads in turn.
    juce::WaitableEvent held, release;
    std::thread restore([&] {
        // Held until release is signalled, which happens only after render returns. If rendering
        // needed this lock, the test would hang instead of failing.
        const juce::ScopedLock state(instance.plugin->getStateLock());
        held.signal();
        release.wait(-1);
    });
    held.wait(-1);
    EXPECT_EQ(instance.render(256, 5), std::vector<float>(256, 6.0f));
    release.signal();
    restore.join();

    std::thread handOver([&] {
        const juce::ScopedLock block(instance.plugin->getCallbackLock());
        held.signal();
        // This lock ends by itself, since render is expected to wait for it. Waiting for a signal
        // sent after render would block both threads for good.
        juce::Thread::sleep(30);
    });
    held.wait(-1);
    EXPECT_EQ(instance.render(256, 5), std::vector<float>(256, 6.0f));
    handOver.join();
    EXPECT_EQ(instance.plugin->blocks, 2);
}

// Hosts save from an autosave thread and the UI at once, and deliver events
// on threads other than the audio thread.
TEST(VstAdapter, HostThreadsSaveAndDeliverEventsAtOnce)
{
    Instance instance;
    instance.start(48000.0f, 64);
    instance.plugin->stateValue = 77;
    void* data = nullptr;
    const auto size = instance.dispatch(vst::effGetChunk, 0, 0, &data);
    const std::vector<char> expected(static_cast<const char*>(data), static_cast<const char*>(data) + size);

    std::atomic<int> mismatches { 0 };
    const auto save = [&] {
        for (int i = 0; i < 300; ++i)
        {
            // The bytes are compared without a lock while the other thread saves too, so they must
            // stay right after effGetChunk has returned.
            void* chunk = nullptr;
            const auto n = instance.dispatch(vst::effGetChunk, 0, 0, &chunk);
            // The size is compared first, so memcmp reads no further than expected reaches.
            if (n != size || std::memcmp(chunk, expected.data(), static_cast<size_t>(n)) != 0)
                ++mismatches;
        }
    };
    constexpr int numNotes = 2000;
    std::thread events([&] {
        for (int i = 0; i < numNotes; ++i)
        {
            instance.sendNote(0);
            if (i % 8 == 0)
                std::this_thread::yield();
        }
    });
    std::thread autosave(save), ui(save);
    int rendered = 0;
    // processBlock runs on this thread through render, so the size can be read without a lock. The
    // cap ends the loop even if notes go missing.
    while (rendered < 20000 && instance.plugin->midiPositions.size() < static_cast<size_t>(numNotes))
    {
        instance.render(64, 0);
        ++rendered;
    }
    events.join();
    autosave.join();
    ui.join();
    // Picks up notes still waiting if the loop stopped at its cap before the events thread was
    // done.
    instance.render(64, 0);

    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(instance.plugin->midiPositions.size(), static_cast<size_t>(numNotes));
}

// A full list in reverse order reaches the block sorted, in one pass.
TEST(VstAdapter, AFullListOfEventsInAnyOrderReachesTheBlockSorted)
{
    Instance instance;
    instance.start(48000.0f, 4096);
    std::vector<vst::VstMidiEvent> notes(VstAdapter::maxIncomingEvents);
    // Room for the header and one pointer per note. The notes vector already has its final size,
    // so the addresses stored in the list stay valid.
    std::vector<char> memory(sizeof(vst::VstEvents) + sizeof(vst::VstEvent*) * notes.size());
    auto* list = reinterpret_cast<vst::VstEvents*>(memory.data());
    auto** slots = reinterpret_cast<vst::VstEvent**>(memory.data() + offsetof(vst::VstEvents, events));
    for (size_t i = 0; i < notes.size(); ++i)
    {
        // The first note gets the largest delta and the last one gets 0.
        notes[i] = testsupport::makeMidiEvent(0x99, 36, 100, static_cast<int>(notes.size() - 1 - i));
        slots[i] = reinterpret_cast<vst::VstEvent*>(&notes[i]);
    }
    list->numEvents = static_cast<vst::VstInt32>(notes.size());
    instance.dispatch(vst::effProcessEvents, 0, 0, list);
    instance.render(4096, 0);
    // Checked first because a list that lost events could still be sorted.
    ASSERT_EQ(instance.plugin->midiPositions.size(), notes.size());
    EXPECT_TRUE(std::is_sorted(instance.plugin->midiPositions.begin(), instance.plugin->midiPositions.end()));
}
