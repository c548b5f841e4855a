#include "tests/drummachine/TestTalvoren.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// What the message thread hands to the audio thread while blocks run: each
// request and each tap reaches exactly one block.

namespace
{
// Blocks of 16 samples on a thread of their own, as a host's audio thread.
struct AudioThread
{
    explicit AudioThread(TestTalvoren& tv)
        : thread([this, &tv] {
              while (!stop.load())
                  tv.process(16);
          })
    {
    }
    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    std::atomic<bool> stop { false };
    std::thread thread;
};

bool waitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace

TEST(HandOver, TransportRequestsMadeWhileABlockTakesOneAreKept)
{
    TestTalvoren tv;
    tv.start();
    constexpr int requests = 20000;
    int applied = 0;
    {
        AudioThread audio(tv);
        for (int k = 0; k < requests; ++k)
        {
            // The next request follows the moment the block shows the last one
            // applied, which is while that block still runs.
            const int request = k % 2 == 0 ? DrumMachine::startRequest : DrumMachine::stopRequest;
            tv.requestTransport(request);
            if (!waitFor([&] { return tv.getTransportState() == request; }))
                break;
            ++applied;
        }
    }
    EXPECT_EQ(applied, requests);
    testsupport::pumpMessages();
}

TEST(HandOver, EveryTapFromAnotherThreadSoundsOnce)
{
    TestTalvoren tv;
    tv.start();
    std::array<int, numInstruments> taps {};
    {
        AudioThread audio(tv);
        for (int k = 0; k < 3000; ++k)
        {
            const int track = k % numInstruments;
            // A track is tapped again only once the block took its last tap;
            // taps of other tracks may still wait.
            if (!waitFor([&] { return tv.getPendingTapState(track) == stepstate::off; }))
                break;
            std::array<bool, numTracks> marked {};
            marked[static_cast<size_t>(track)] = true;
            tv.handOverTap(marked, stepstate::on);
            ++taps[static_cast<size_t>(track)];
        }
        EXPECT_TRUE(waitFor([&] { return !tv.isTapPending(); }));
    }
    std::array<int, numInstruments> sounded {};
    for (const auto& hit : tv.hits)
        if (hit.index >= 0 && hit.index < numInstruments)
            ++sounded[static_cast<size_t>(hit.index)];
    EXPECT_EQ(sounded, taps);
    testsupport::pumpMessages();
}
