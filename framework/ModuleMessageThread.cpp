#include "framework/ModuleMessageThread.h"

#include "framework/ModuleXErrorHandler.h"
#include "framework/PolledAsyncUpdater.h"

#include <juce_events/juce_events.h>
// JUCE's own list of the run loop's descriptors, which it keeps internal.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

namespace juce
{
// JUCE's Linux message loop; JUCE's own plug-in code declares it the same way.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

// The running loop's thread; empty while none runs.
std::atomic<std::thread::id> messageThreadId {};

// What the message thread has done: messages run, and its CPU clock, so that
// a caller can tell a thread at work (busy with other instances' jobs, or in
// one long job) from one that waits for something that never comes.
std::atomic<std::uint64_t> messagesRun { 0 };
std::atomic<bool> hasThreadClock { false };
std::atomic<clockid_t> threadClock {};

struct Progress
{
    std::uint64_t messages = 0;
    std::int64_t cpuNs = 0;
};

Progress currentProgress()
{
    Progress progress;
    progress.messages = messagesRun.load();
    timespec cpu {};
    if (hasThreadClock.load() && ::clock_gettime(threadClock.load(), &cpu) == 0)
        progress.cpuNs = static_cast<std::int64_t>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
    return progress;
}

// A thread that only waits uses next to no CPU time.
bool madeProgress(const Progress& before, const Progress& now)
{
    constexpr std::int64_t workingNs = 20 * 1000 * 1000;
    return now.messages != before.messages || now.cpuNs - before.cpuNs >= workingNs;
}

// One run of the thread, from JUCE's start to its shutdown.
//
// JUCE's own sleep (dispatchNextMessageOnSystemQueue(false)) holds the run
// loop's lock inside poll(), and registering a descriptor (the X display when
// an editor opens) takes that lock: a host thread doing so would wait for the
// next message. So the loop polls copies of the descriptors without the lock,
// and hears of registrations through JUCE's listener, which wakes it to take
// a fresh copy.
class Loop : private juce::LinuxEventLoopInternal::Listener
{
public:
    Loop() : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    ~Loop() override
    {
        if (thread.joinable())
            thread.join();
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void start()
    {
        thread = std::thread([this] { run(); });
    }

    // Ends the loop after the current message; JUCE is shut down unless told otherwise.
    void requestExit(bool shutDownJuce)
    {
        shouldShutDownJuce = shutDownJuce;
        exitRequested = true;
        wake();
    }

    // Set under the module's state mutex.
    bool started = false;
    bool finished = false;

private:
    void run();
    void sleep(int timeoutMs);

    void wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    }

    void fdCallbacksChanged() override
    {
        fdsChanged = true;
        wake();
    }

    const int wakeFd;
    std::thread thread;
    std::atomic<bool> exitRequested { false };
    std::atomic<bool> shouldShutDownJuce { true };
    std::atomic<bool> fdsChanged { true };
    std::vector<pollfd> fds;
};

// What all users share. Its destructor runs when the module is unloaded (or
// the process ends) with users still in: the loop is stopped, JUCE left be.
struct State
{
    std::mutex mutex;
    std::condition_variable changed;
    int users = 0;
    std::unique_ptr<Loop> loop;
    unsigned generation = 0; // of the loop, counted up for each new one

    static State& get()
    {
        static State state;
        return state;
    }

    ~State()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (loop == nullptr)
            return;
        // The process ends from inside a job (exit() in a handler): the thread cannot join itself.
        if (messageThreadId.load() == std::this_thread::get_id())
        {
            static_cast<void>(loop.release());
            return;
        }
        if (users > 0)
            loop->requestExit(false);
        if (changed.wait_for(lock, std::chrono::milliseconds(ModuleMessageThread::handOverTimeoutMs),
                             [this] { return loop->finished; }))
            loop.reset();
        else
            static_cast<void>(loop.release()); // still busy: left to the end of the process rather than waited for
    }

    // Waits (bounded) for the loop of that generation, told to end, to finish,
    // and joins it unless another waiter did; a newer loop may run by then.
    bool awaitEnd(std::unique_lock<std::mutex>& lock, unsigned ending)
    {
        const auto ended = [this, ending] { return generation != ending || loop == nullptr || loop->finished; };
        if (!changed.wait_for(lock, std::chrono::milliseconds(ModuleMessageThread::handOverTimeoutMs), ended))
            return false;
        if (generation == ending)
            loop.reset();
        return true;
    }
};

void Loop::run()
{
    messageThreadId = std::this_thread::get_id();
    ::pthread_setname_np(::pthread_self(), "Talvoren msg");
    clockid_t clock {};
    if (::pthread_getcpuclockid(::pthread_self(), &clock) == 0)
    {
        threadClock = clock;
        hasThreadClock = true;
    }
    juce::initialiseJuce_GUI();
    ModuleXErrorHandler::install();
    PolledAsyncUpdater::setCollectedByCaller(true);
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
    {
        auto& state = State::get();
        const std::lock_guard<std::mutex> lock(state.mutex);
        started = true;
        state.changed.notify_all();
    }

    auto lastUpdate = Clock::now();
    while (!exitRequested)
    {
        for (int i = 0; i < 256 && !exitRequested && juce::dispatchNextMessageOnSystemQueue(true); ++i)
            ++messagesRun;
        if (PolledAsyncUpdater::dispatchPendingUpdates() > 0)
            lastUpdate = Clock::now();
        if (exitRequested)
            break;

        int timeoutMs = -1;
        if (PolledAsyncUpdater::anyUpdaters())
            timeoutMs = Clock::now() - lastUpdate < std::chrono::milliseconds(ModuleMessageThread::busyUpdatersMs)
                            ? PolledAsyncUpdater::pollIntervalMs
                            : ModuleMessageThread::quietUpdatersPollMs;
        sleep(timeoutMs);
    }

    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
    if (shouldShutDownJuce)
    {
        PolledAsyncUpdater::setCollectedByCaller(false);
        juce::shutdownJuce_GUI();
        ModuleXErrorHandler::remove();
    }

    hasThreadClock = false;
    messageThreadId = std::thread::id();
    auto& state = State::get();
    const std::lock_guard<std::mutex> lock(state.mutex);
    finished = true;
    state.changed.notify_all();
}

void Loop::sleep(int timeoutMs)
{
    if (fdsChanged.exchange(false))
    {
        fds.clear();
        fds.push_back({ wakeFd, POLLIN, 0 });
        for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            fds.push_back({ fd, POLLIN, 0 });
    }
    for (auto& p : fds)
        p.revents = 0;
    if (::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeoutMs) <= 0)
        return;
    if ((fds.front().revents & POLLIN) != 0)
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
    }
    // A descriptor closed before JUCE let go of it: left out (poll skips
    // negative ones) until JUCE's next change of its list.
    for (auto& p : fds)
        if ((p.revents & POLLNVAL) != 0)
            p.fd = -1;
}

// What a caller hands to the message thread; shared, so that a caller that
// stops waiting leaves nothing dangling.
struct HandOver
{
    enum class Stage
    {
        waiting,
        taken,
        done,
        dropped
    };

    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::waiting;

    bool take()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (stage != Stage::waiting)
                return false;
            stage = Stage::taken;
        }
        changed.notify_all();
        return true;
    }

    void finish()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stage = Stage::done;
        }
        changed.notify_all();
    }
};
} // namespace

bool ModuleMessageThread::acquire()
{
    auto& state = State::get();
    std::unique_lock<std::mutex> lock(state.mutex);
    // A loop that the last user told to end must be gone before JUCE starts
    // again; while this waits, another newcomer may have started the next.
    while (state.users == 0 && state.loop != nullptr)
        if (!state.awaitEnd(lock, state.generation))
            return false;
    if (state.users > 0)
    {
        ++state.users;
        return true;
    }
    ++state.generation;
    state.loop = std::make_unique<Loop>();
    try
    {
        state.loop->start();
    }
    catch (const std::system_error&)
    {
        state.loop.reset(); // no thread to be had
        return false;
    }
    // JUCE's start-up is the module's own work, which waits for nobody.
    state.changed.wait(lock, [&state] { return state.loop->started; });
    ++state.users;
    return true;
}

void ModuleMessageThread::release()
{
    auto& state = State::get();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.users <= 0 || --state.users > 0)
        return;
    state.loop->requestExit(true);
    // On the thread itself it ends once the current job returns; whoever
    // comes next joins it.
    if (isThisTheMessageThread())
        return;
    state.awaitEnd(lock, state.generation);
}

bool ModuleMessageThread::isThisTheMessageThread()
{
    return messageThreadId.load() == std::this_thread::get_id();
}

bool ModuleMessageThread::call(const std::function<void()>& job)
{
    if (isThisTheMessageThread())
    {
        job();
        return true;
    }
    auto handOver = std::make_shared<HandOver>();
    const bool posted = juce::MessageManager::callAsync([handOver, &job] {
        if (!handOver->take())
            return;
        try
        {
            job();
        }
        catch (...)
        {
        }
        handOver->finish();
    });
    std::unique_lock<std::mutex> lock(handOver->mutex);
    const auto taken = [&handOver] { return handOver->stage != HandOver::Stage::waiting; };
    // Jobs queue up behind each other (hosts create instances on many
    // threads at once): the wait goes on while the thread gets on with them.
    auto seen = currentProgress();
    bool alive = posted;
    while (alive && !handOver->changed.wait_for(lock, std::chrono::milliseconds(handOverTimeoutMs), taken))
    {
        const auto now = currentProgress();
        alive = madeProgress(seen, now);
        seen = now;
    }
    if (!alive)
    {
        handOver->stage = HandOver::Stage::dropped;
        return false;
    }
    // Taken: the job refers to the caller's frame, so its end is waited for.
    handOver->changed.wait(lock, [&handOver] { return handOver->stage == HandOver::Stage::done; });
    return true;
}
