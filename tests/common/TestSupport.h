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

// Makes a new folder in the temporary directory, named after prefix and
// unique even among test programs that run side by side (the name is chosen
// and the folder made in one step).
juce::File makeUniqueFolder(const juce::String& prefix = "tvtest");

// A fresh temporary folder, removed with the object.
struct TempFolder
{
    ~TempFolder()
    {
        folder.setReadOnly(false, true);
        folder.deleteRecursively();
    }
    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    juce::File folder = makeUniqueFolder();
};
} // namespace testsupport
