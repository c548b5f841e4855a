#pragma once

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
} // namespace testsupport
