/*
 * Updaters link themselves into one shared list when built and leave it when destroyed. A trigger
 * raises the updater's own flag and then a shared one, without touching the lock. A timer tick, or
 * a loop of the caller's, runs the dispatch, which walks the list only if the shared flag was up
 * and calls each updater whose own flag it finds raised. One recursive lock covers changes to the
 * list and the whole walk.
 */
#include "framework/PolledAsyncUpdater.h"

#include <juce_events/juce_events.h>

#include <mutex>

struct PolledAsyncUpdaterRegistry : private juce::Timer
{
    // Recursive because dispatch holds it while updates run, and an update that creates or deletes
    // updaters comes back into add or remove on the same thread.
    std::recursive_mutex mutex;
    PolledAsyncUpdater* first = nullptr;
    PolledAsyncUpdater* last = nullptr;
    // The walk's next node; removing that node moves it on, so an update may
    // delete other updaters while the walk runs.
    PolledAsyncUpdater* walkNext = nullptr;
    std::atomic<bool> anyPending { false };
    std::atomic<int> count { 0 };
    bool collectedByCaller = false;

    static PolledAsyncUpdaterRegistry& get()
    {
        static PolledAsyncUpdaterRegistry registry;
        return registry;
    }

    void add(PolledAsyncUpdater* u)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        u->previous = last;
        u->next = nullptr;
        if (last != nullptr)
            last->next = u;
        else
            first = u;
        last = u;
        ++count;

        // An updater added while no message manager exists leaves the timer off; each later add
        // tries again.
        if (!collectedByCaller && !isTimerRunning() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            startTimer(PolledAsyncUpdater::pollIntervalMs);
    }

    void remove(PolledAsyncUpdater* u)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (walkNext == u)
            walkNext = u->next;
        if (u->previous != nullptr)
            u->previous->next = u->next;
        else
            first = u->next;
        if (u->next != nullptr)
            u->next->previous = u->previous;
        else
            last = u->previous;
        u->previous = u->next = nullptr;
        --count;

        // With no updater left the timer stops, so it never outlives JUCE's
        // message manager when the last instance of the plug-in goes.
        if (first == nullptr)
            stopTimer();
    }

    int dispatch()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // A nested dispatch from inside an update would disturb the walk.
        if (walking || !anyPending.exchange(false, std::memory_order_acq_rel))
            return 0;
        // The shared flag went down before the walk, so a trigger that arrives during the walk
        // raises it again and the next dispatch finds it.
        walking = true;
        int count = 0;
        for (auto* u = first; u != nullptr; u = walkNext)
        {
            walkNext = u->next;
            // The flag is lowered before the call, so an updater that triggers itself from its
            // update runs again at the next dispatch and not in this walk.
            if (u->pending.exchange(false, std::memory_order_acq_rel))
            {
                ++count;
                // The update may delete its own updater, so u is not touched after this call.
                u->handleAsyncUpdate();
            }
        }
        walkNext = nullptr;
        walking = false;
        return count;
    }

    void setCollectedByCaller(bool collected)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        collectedByCaller = collected;
        if (collected)
            stopTimer();
    }

    void timerCallback() override { dispatch(); }

    bool walking = false;
};

PolledAsyncUpdater::PolledAsyncUpdater()
{
    PolledAsyncUpdaterRegistry::get().add(this);
}

PolledAsyncUpdater::~PolledAsyncUpdater()
{
    PolledAsyncUpdaterRegistry::get().remove(this);
}

void PolledAsyncUpdater::triggerAsyncUpdate() noexcept
{
    if (!pending.exchange(true, std::memory_order_acq_rel))
        PolledAsyncUpdaterRegistry::get().anyPending.store(true, std::memory_order_release);
}

void PolledAsyncUpdater::cancelPendingUpdate() noexcept
{
    // The shared flag stays up, which costs at most one walk that finds nothing.
    pending.store(false, std::memory_order_release);
}

int PolledAsyncUpdater::dispatchPendingUpdates()
{
    return PolledAsyncUpdaterRegistry::get().dispatch();
}

void PolledAsyncUpdater::setCollectedByCaller(bool collected)
{
    PolledAsyncUpdaterRegistry::get().setCollectedByCaller(collected);
}

bool PolledAsyncUpdater::anyUpdaters()
{
    return PolledAsyncUpdaterRegistry::get().count.load(std::memory_order_acquire) > 0;
}
