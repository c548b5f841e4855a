// Our host's callback while a plug-in calls it from its message thread and
// from the audio thread at once: every call is counted, every event kept,
// and each thread hears the process level of its own.

#include "tests/common/VstEvents.h"
#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Runs a fake effect, made of plain functions, against the real host callback from two threads
// together. Loading hands that callback to the fake, which keeps it in a global that both threads
// then call through. Blocks processed on one thread call back from inside the fake's audio
// function, while the other thread sends automation and display updates directly. Totals are
// compared once both threads have been joined.
constexpr int callsPerBlock = 20;
constexpr int numBlocks = 500;

// Written during load, before either thread starts, so the threads can read it without a lock.
vst::audioMasterCallback hostOfTheFake = nullptr;
vst::AEffect fake {};
std::atomic<int> realtimeAnswersOffTheAudioThread { 0 };

void callHost(vst::VstInt32 opcode, vst::VstInt32 index = 0, void* ptr = nullptr)
{
    hostOfTheFake(&fake, opcode, index, 0, ptr, 0.5f);
}

// The audio side: the play head and one echo event per call.
void processReplacing(vst::AEffect*, float**, float**, vst::VstInt32)
{
    auto note = testsupport::makeMidiEvent(0x99, 36, 100);
    auto list = testsupport::makeEventList(note);
    // The block's length is ignored, so each block makes 20 calls of either kind whatever size the
    // host passes.
    for (int i = 0; i < callsPerBlock; ++i)
    {
        callHost(vst::audioMasterGetTime);
        callHost(vst::audioMasterProcessEvents, 0, &list);
    }
}

vst::VstIntPtr dispatcher(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::effClose ? 1 : 0;
}

vst::AEffect* entry(vst::audioMasterCallback host)
{
    hostOfTheFake = host;
    fake = {};
    fake.magic = vst::kEffectMagic;
    fake.dispatcher = &dispatcher;
    fake.processReplacing = &processReplacing;
    fake.numOutputs = 2;
    return &fake;
}
} // namespace

TEST(HostConcurrency, CountsCallbacksFromTheMessageThreadAndTheAudioThreadAtOnce)
{
    host::PluginHost plugin;
    ASSERT_EQ(plugin.load(&entry), host::PluginHost::LoadResult::ok);
    plugin.open();
    plugin.resume();
    const auto before = plugin.getCounts();

    std::thread messageThread([] {
        for (int call = 0; call < numBlocks * callsPerBlock; ++call)
        {
            callHost(vst::audioMasterAutomate, call % 8);
            callHost(vst::audioMasterUpdateDisplay);
            // Calls the pointer directly because callHost drops the answer.
            if (hostOfTheFake(&fake, vst::audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f)
                == vst::kVstProcessLevelRealtime)
                ++realtimeAnswersOffTheAudioThread;
        }
    });
    std::thread audioThread([&plugin] {
        for (int b = 0; b < numBlocks; ++b)
            plugin.processBlock(512);
    });
    audioThread.join();
    messageThread.join();

    const auto counts = plugin.getCounts();
    // 500 blocks of 20 calls make 10000, the same total as the message thread's loop.
    const int calls = numBlocks * callsPerBlock;
    EXPECT_EQ(counts.automate - before.automate, calls);
    EXPECT_EQ(counts.updateDisplay - before.updateDisplay, calls);
    EXPECT_EQ(counts.byOpcode.at(vst::audioMasterGetTime), calls);
    EXPECT_EQ(counts.byOpcode.at(vst::audioMasterProcessEvents), calls);
    // The index was call % 8, so only parameters 0 to 7 were automated.
    EXPECT_EQ(counts.lastAutomatedValue.size(), 8u);
    EXPECT_EQ(plugin.getReceivedMidi().size(), static_cast<size_t>(calls));
    EXPECT_EQ(realtimeAnswersOffTheAudioThread, 0);
    plugin.close();
}
