#pragma once

#include <functional>

// The module's own message thread, shared by all its instances. The first
// user starts it, and it makes JUCE's message manager on itself, so no host
// thread ever becomes JUCE's message thread; after the last user it shuts JUCE
// down on itself and ends. Users may come and go on any thread at once.
//
// It sleeps in poll() on JUCE's descriptors (its message queue, the X display
// connection) until work arrives. The polled asynchronous updaters, which the
// audio thread raises without waking anyone, are collected at their poll
// interval while they are busy and at a slow pace once they have been quiet.
class ModuleMessageThread
{
public:
    // Counts a user in, starting the thread for the first one; false when a
    // thread that was stopping did not end in time.
    static bool acquire();
    // Counts a user out; the last one stops the thread and waits for it to end
    // (unless it is the thread itself, which then ends after its current job).
    static void release();

    static bool isThisTheMessageThread();

    // Runs the job on the message thread and waits for it, at once when the
    // caller is that thread. The caller waits as long as the thread makes
    // progress (runs messages or uses CPU time); when it has made none for a
    // whole hand-over timeout before taking the job (it is stuck in something
    // that waits for the caller, or not running) the job is dropped unrun
    // and the answer is false.
    static bool call(const std::function<void()>& job);

    // How long a caller waits for the thread to show progress, or to end.
    static constexpr int handOverTimeoutMs = 5000;
    // How long the updaters stay busy after their last update, and how often
    // quiet updaters are looked at.
    static constexpr int busyUpdatersMs = 1000;
    static constexpr int quietUpdatersPollMs = 250;

    // Holds a user for its lifetime.
    class User
    {
    public:
        User() : held(acquire()) {}
        ~User()
        {
            if (held)
                release();
        }
        User(const User&) = delete;
        User& operator=(const User&) = delete;
        explicit operator bool() const { return held; }

    private:
        bool held;
    };
};
