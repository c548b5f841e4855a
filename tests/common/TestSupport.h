#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace testsupport
{
// Runs pending messages and polled asynchronous updates on the calling
// (message) thread until nothing is left to do.
void pumpMessages();

// Keeps pumping for the given time, for work that arrives through timers.
void pumpMessagesFor(int milliseconds);

// Pumps until the condition holds or the time runs out; answers the condition.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

// A fresh temporary folder, removed with the object.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("tvtest", "", false);
};
} // namespace testsupport
