#pragma once

#include <atomic>

// An asynchronous updater that any thread, the audio thread included, may
// trigger: triggering only raises an atomic flag (no lock, no allocation, no
// system call). A message-thread timer (or a message loop that takes over its
// work) collects the raised flags and calls handleAsyncUpdate once for any
// number of triggers made before it runs.
// JUCE's AsyncUpdater posts a message under a lock with a write() on Linux,
// which the audio thread must not do.
class PolledAsyncUpdater
{
public:
    PolledAsyncUpdater();
    virtual ~PolledAsyncUpdater();

    PolledAsyncUpdater(const PolledAsyncUpdater&) = delete;
    PolledAsyncUpdater& operator=(const PolledAsyncUpdater&) = delete;

    void triggerAsyncUpdate() noexcept;
    void cancelPendingUpdate() noexcept;
    bool isUpdatePending() const noexcept { return pending.load(std::memory_order_acquire); }

    virtual void handleAsyncUpdate() = 0;

    // Message thread: runs every pending update; answers how many ran. The
    // collecting timer calls it; tests may call it to run updates at once.
    static int dispatchPendingUpdates();

    // While set, the collecting timer stays off: a message loop of the
    // caller's runs dispatchPendingUpdates instead, at a pace of its own.
    static void setCollectedByCaller(bool collected);
    // True while any updater exists.
    static bool anyUpdaters();

    // How often the message thread looks for raised flags.
    static constexpr int pollIntervalMs = 10;

private:
    std::atomic<bool> pending { false };
    PolledAsyncUpdater* previous = nullptr;
    PolledAsyncUpdater* next = nullptr;

    friend struct PolledAsyncUpdaterRegistry;
};
