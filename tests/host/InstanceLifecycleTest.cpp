// Instances of the built plug-in made and closed the way hosts do: on several
// threads at once, one made while the last goes, and left idle. The host here
// is a plain callback that any thread may call. A watchdog ends the program
// when a run hangs, so a deadlock fails the test instead of stalling the suite.

#include "framework/VstAbi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
const std::string pluginPath = TALVOREN_PLUGIN_PATH;
constexpr int blockSize = 256;

// Callbacks that name an effect the adapter has not finished setting up.
std::atomic<int> callbacksForIncompleteEffects { 0 };

// A host lock that display updates wait for, as a host's GUI lock would;
// set by a test, and the callbacks it has held up.
std::atomic<std::mutex*> displayLock { nullptr };
std::atomic<int> displayUpdatesHeldUp { 0 };
// Set: the host closes the next instance that updates its display, from
// inside that callback, once the host's other calls are done.
std::atomic<bool> closeOnDisplayUpdate { false };
std::atomic<bool> otherCallsDone { false };
std::atomic<bool> closedFromDisplayUpdate { false };
// Set: the next display update keeps the host at work for that long, reading
// every parameter's text again and again, as a host refreshing its view.
std::atomic<int> busyDisplayUpdateMs { 0 };
std::atomic<bool> busyDisplayUpdateStarted { false };

vst::VstIntPtr hostCallback(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr, void*, float)
{
    if (effect != nullptr && (effect->magic != vst::kEffectMagic || effect->dispatcher == nullptr))
        ++callbacksForIncompleteEffects;
    if (opcode == vst::audioMasterUpdateDisplay)
    {
        if (auto* lock = displayLock.load())
        {
            ++displayUpdatesHeldUp;
            const std::lock_guard<std::mutex> held(*lock);
        }
        if (const int busyMs = effect != nullptr ? busyDisplayUpdateMs.exchange(0) : 0)
        {
            busyDisplayUpdateStarted = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMs);
            char text[256];
            while (std::chrono::steady_clock::now() < until)
                for (int i = 0; i < effect->numParams; ++i)
                    effect->dispatcher(effect, vst::effGetParamDisplay, i, 0, text, 0.0f);
        }
        if (effect != nullptr && closeOnDisplayUpdate.exchange(false))
        {
            for (int i = 0; i < 5000 && !otherCallsDone; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
            closedFromDisplayUpdate = true;
        }
    }
    switch (opcode)
    {
        case vst::audioMasterVersion: return vst::kVstVersion;
        case vst::audioMasterGetSampleRate: return 44100;
        case vst::audioMasterGetBlockSize: return blockSize;
        default: return 0;
    }
}

// Ends the program when it is not dismissed in time.
class Watchdog
{
public:
    Watchdog(std::chrono::seconds limit, std::string what)
        : thread([this, limit, what] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!wake.wait_for(lock, limit, [this] { return dismissed; }))
              {
                  std::fprintf(stderr, "Hung for %d s: %s\n", static_cast<int>(limit.count()), what.c_str());
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            dismissed = true;
        }
        wake.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool dismissed = false;
    std::thread thread;
};

// Lets a group of threads start together.
class StartLine
{
public:
    explicit StartLine(int count) : waiting(count) {}

    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (--waiting == 0)
            go.notify_all();
        else
            go.wait(lock, [this] { return waiting == 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable go;
    int waiting;
};

class InstanceLifecycle : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = ::dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        entry = reinterpret_cast<vst::PluginEntryProc>(::dlsym(library, vst::kPluginEntryName));
        ASSERT_NE(entry, nullptr);
    }

    static void TearDownTestSuite()
    {
        if (library != nullptr)
            ::dlclose(library);
        library = nullptr;
    }

    void SetUp() override { callbacksForIncompleteEffects = 0; }
    void TearDown() override
    {
        displayLock = nullptr;
        closeOnDisplayUpdate = false;
        busyDisplayUpdateMs = 0;
    }

    // A restore, which makes the message thread update the host's display.
    static void restoreOwnState(vst::AEffect* e)
    {
        void* data = nullptr;
        const auto size = e->dispatcher(e, vst::effGetChunk, 0, 0, &data, 0.0f);
        ASSERT_GT(size, 0);
        const std::vector<char> chunk(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        e->dispatcher(e, vst::effSetChunk, 0, size, const_cast<char*>(chunk.data()), 0.0f);
    }

    static bool waitUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return condition();
    }

    static vst::AEffect* create() { return entry(&hostCallback); }

    static vst::VstIntPtr dispatch(vst::AEffect* e, vst::VstInt32 opcode, vst::VstIntPtr value = 0, float opt = 0.0f)
    {
        return e->dispatcher(e, opcode, 0, value, nullptr, opt);
    }

    // Opens the instance and renders a few blocks, as a host's first use does.
    static void play(vst::AEffect* e, int blocks = 4)
    {
        dispatch(e, vst::effOpen);
        dispatch(e, vst::effSetSampleRate, 0, 44100.0f);
        dispatch(e, vst::effSetBlockSize, blockSize);
        dispatch(e, vst::effMainsChanged, 1);
        std::vector<std::vector<float>> channels(static_cast<size_t>(e->numOutputs), std::vector<float>(blockSize));
        std::vector<float*> outputs;
        for (auto& c : channels)
            outputs.push_back(c.data());
        for (int i = 0; i < blocks; ++i)
            e->processReplacing(e, nullptr, outputs.data(), blockSize);
    }

    static void destroy(vst::AEffect* e)
    {
        dispatch(e, vst::effMainsChanged, 0);
        dispatch(e, vst::effClose);
    }

    static void* library;
    static vst::PluginEntryProc entry;
};

void* InstanceLifecycle::library = nullptr;
vst::PluginEntryProc InstanceLifecycle::entry = nullptr;

TEST_F(InstanceLifecycle, ThreadsCreatingAtOnceEachGetAWorkingInstance)
{
    struct Case
    {
        int threads;
        int runs;
    };
    // Twelve, as hosts that scan and load projects in parallel: the creations
    // queue up on the module's message thread, the last ones for longer than
    // the wait for a stuck thread.
    for (const auto c : { Case { 2, 30 }, Case { 4, 10 }, Case { 12, 3 } })
    {
        const Watchdog watchdog(std::chrono::seconds(240), std::to_string(c.threads) + " threads creating at once");
        for (int run = 0; run < c.runs; ++run)
        {
            StartLine startLine(c.threads);
            std::atomic<int> made { 0 };
            std::vector<std::thread> threads;
            for (int t = 0; t < c.threads; ++t)
                threads.emplace_back([&] {
                    startLine.arriveAndWait();
                    if (auto* e = create())
                    {
                        ++made;
                        play(e);
                        destroy(e);
                    }
                });
            const auto start = std::chrono::steady_clock::now();
            for (auto& t : threads)
                t.join();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (c.threads == 12)
                std::printf("12 threads creating at once: %d made in %.1f s\n", made.load(), seconds);
            ASSERT_EQ(made, c.threads) << c.threads << " threads, run " << run;
        }
    }
    EXPECT_EQ(callbacksForIncompleteEffects, 0);
}

// The message thread at work in one long job (here the host's own refresh)
// for longer than the wait for a stuck thread: a creation queued behind it
// waits, and gets its instance.
TEST_F(InstanceLifecycle, CreationWaitsForAMessageThreadBusyForLong)
{
    const Watchdog watchdog(std::chrono::seconds(60), "creating while the message thread is busy");
    auto* e = create();
    ASSERT_NE(e, nullptr);
    play(e);
    // The new instance's own updates pass first, so that the restore's is the one caught.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    busyDisplayUpdateStarted = false;
    busyDisplayUpdateMs = 7000;
    restoreOwnState(e);
    ASSERT_TRUE(waitUntil([] { return busyDisplayUpdateStarted.load(); }));

    auto* next = create();
    ASSERT_NE(next, nullptr);
    play(next);
    destroy(next);
    destroy(e);
}

TEST_F(InstanceLifecycle, CreatingWhileTheLastInstanceGoesNeverHangs)
{
    const Watchdog watchdog(std::chrono::seconds(120), "creating while the last instance goes");
    for (int run = 0; run < 100; ++run)
    {
        // The creation starts a little later each run, across the closing's span.
        const auto makerDelay = std::chrono::microseconds(run % 20 * 500);
        auto* last = create();
        ASSERT_NE(last, nullptr);
        play(last);

        StartLine startLine(2);
        vst::AEffect* next = nullptr;
        std::thread closer([&] {
            startLine.arriveAndWait();
            destroy(last);
        });
        std::thread maker([&] {
            startLine.arriveAndWait();
            std::this_thread::sleep_for(makerDelay);
            next = create();
        });
        closer.join();
        maker.join();
        ASSERT_NE(next, nullptr) << "run " << run;
        play(next);
        destroy(next);
    }
    EXPECT_EQ(callbacksForIncompleteEffects, 0);
}

// The message thread stuck in a host callback that waits for the closing
// thread: closing gives up waiting for it, and the instance goes once the
// callback returns, after which the module starts afresh.
TEST_F(InstanceLifecycle, ClosingWhileTheMessageThreadWaitsForTheHostIsBounded)
{
    const Watchdog watchdog(std::chrono::seconds(60), "closing while the message thread waits for the host");
    auto* e = create();
    ASSERT_NE(e, nullptr);
    play(e);

    static std::mutex hostLock; // outlives a failed test's callbacks
    {
        std::unique_lock<std::mutex> held(hostLock);
        displayUpdatesHeldUp = 0;
        displayLock = &hostLock;
        restoreOwnState(e);
        ASSERT_TRUE(waitUntil([] { return displayUpdatesHeldUp > 0; }))
            << "the restore never reached the host's display";
        destroy(e);
    }
    displayLock = nullptr;

    auto* next = create();
    ASSERT_NE(next, nullptr);
    play(next);
    destroy(next);
}

// A host that closes the last instance from inside a callback on the message
// thread, with the instance's own code below it on the stack.
TEST_F(InstanceLifecycle, ClosingFromInsideACallbackOnTheMessageThreadIsSafe)
{
    const Watchdog watchdog(std::chrono::seconds(60), "closing from inside a callback");
    auto* e = create();
    ASSERT_NE(e, nullptr);
    play(e);
    // The new instance's own updates pass first, so that the restore's is the one caught.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    closedFromDisplayUpdate = false;
    otherCallsDone = false;
    closeOnDisplayUpdate = true;
    // The restore's update also asks for the panel's states, which are
    // published after the host's display is updated.
    restoreOwnState(e);
    otherCallsDone = true;
    ASSERT_TRUE(waitUntil([] { return closedFromDisplayUpdate.load(); }));

    auto* next = create();
    ASSERT_NE(next, nullptr);
    play(next);
    destroy(next);
}

std::string firstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Context switches of the plug-in's threads: the ones it named (the module's
// message thread, JUCE's), where this program's own and a sanitizer's keep
// the program's name.
long contextSwitchesOfThePluginsThreads()
{
    const auto programName = firstLine("/proc/self/comm");
    std::vector<std::string> ids;
    if (DIR* tasks = ::opendir("/proc/self/task"))
    {
        while (const dirent* task = ::readdir(tasks))
            if (task->d_name[0] != '.')
                ids.push_back(task->d_name);
        ::closedir(tasks);
    }
    long total = 0;
    for (const auto& id : ids)
    {
        if (firstLine("/proc/self/task/" + id + "/comm") == programName)
            continue;
        std::ifstream status("/proc/self/task/" + id + "/status");
        for (std::string line; std::getline(status, line);)
            // Each voluntary switch is one sleep, so one wake-up; being
            // preempted on a busy machine is none of the module's doing.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.substr(line.find(':') + 1).c_str());
    }
    return total;
}

TEST_F(InstanceLifecycle, AnIdleInstanceBarelyWakesUp)
{
    auto* e = create();
    ASSERT_NE(e, nullptr);
    play(e, 64);

    // Audio stopped, mains left on, no editor: what wakes now is the module's own doing.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto before = contextSwitchesOfThePluginsThreads();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto after = contextSwitchesOfThePluginsThreads();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perSecond = static_cast<double>(after - before) / seconds;
    std::printf("Idle instance: %.1f wake-ups per second\n", perSecond);
    RecordProperty("IdleWakeupsPerSecond", std::to_string(perSecond));
    EXPECT_LT(perSecond, 20.0);

    destroy(e);
}
} // namespace
