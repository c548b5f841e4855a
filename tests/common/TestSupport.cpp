/*
 * Gives tests a fresh temporary folder and runs pending message-thread work by hand. Both timed
 * waits repeat pumpMessages, which drains JUCE's queue and the polled updaters, sleeping a
 * millisecond between rounds.
 */
#include "tests/common/TestSupport.h"

#include "framework/PolledAsyncUpdater.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

namespace juce
{
// Defined by JUCE's Linux message loop; JUCE's own plug-in code declares it the same way.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
juce::File makeUniqueFolder(const juce::String& prefix)
{
    const auto base = juce::File::getSpecialLocation(juce::File::tempDirectory);
    std::string name = base.getChildFile(prefix + "-XXXXXX").getFullPathName().toStdString();
    // mkdtemp creates the folder and overwrites the six X's in place, so name then holds the real
    // path.
    if (::mkdtemp(name.data()) != nullptr)
        return juce::File(name);
    const auto folder = base.getNonexistentChildFile(prefix, "", false);
    folder.createDirectory();
    return folder;
}

void pumpMessages()
{
    // The cap ends the loop even if each message posts another.
    for (int i = 0; i < 10000; ++i)
    {
        const bool dispatchedMessage = juce::dispatchNextMessageOnSystemQueue(true);
        const bool dispatchedUpdate = PolledAsyncUpdater::dispatchPendingUpdates() > 0;
        // Handling one source can queue work in the other, so only a round that found both idle
        // ends the loop early.
        if (!dispatchedMessage && !dispatchedUpdate)
            break;
    }
}

void pumpMessagesFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        pumpMessages();
        juce::Thread::sleep(1);
    }
    pumpMessages();
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (!condition())
    {
        // The condition is tested before the clock, so one that came true in the last round still
        // succeeds after the deadline.
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        pumpMessages();
        juce::Thread::sleep(1);
    }
    return true;
}
} // namespace testsupport
