#include "framework/ReadWriteLock.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Runs work on its own thread and answers whether it finished in time. A
// deadlocked thread is left behind (detached) so the test fails instead of hanging;
// everything it touches must therefore be shared and kept alive.
bool finishesWithin(std::function<void()> work, int milliseconds = 5000)
{
    struct State
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    std::thread([state, work] {
        work();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
        state->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(state->mutex);
    return state->done.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return state->finished; });
}

// Waits until a thread that does not read yet would have to wait for reading.
bool newReadersAreHeldBack(const ReadWriteLock& lock)
{
    bool heldBack = false;
    const bool finished = finishesWithin([&] {
        for (int i = 0; i < 5000 && !heldBack; ++i)
        {
            if (lock.tryEnterRead())
            {
                lock.exitRead();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            else
                heldBack = true;
        }
    });
    return finished && heldBack;
}
} // namespace

TEST(ReadWriteLock, ReaderReadsAgainWhileAnotherThreadWaitsToWrite)
{
    auto lock = std::make_shared<ReadWriteLock>();
    auto written = std::make_shared<std::atomic<bool>>(false);

    std::mutex step;
    std::condition_variable stepChanged;
    int stage = 0;
    auto waitFor = [&](int s) {
        std::unique_lock<std::mutex> l(step);
        return stepChanged.wait_for(l, std::chrono::seconds(5), [&] { return stage >= s; });
    };
    auto advance = [&](int s) {
        std::lock_guard<std::mutex> l(step);
        stage = s;
        stepChanged.notify_all();
    };

    // the reader: reads, lets the writer queue up, reads again, leaves
    std::thread reader([&] {
        lock->enterRead();
        advance(1);
        waitFor(2);
        lock->enterRead(); // must not wait behind the queued writer
        advance(3);
        lock->exitRead();
        lock->exitRead();
    });
    ASSERT_TRUE(waitFor(1));

    std::thread([lock, written] {
        lock->enterWrite();
        written->store(true);
        lock->exitWrite();
    }).detach();
    ASSERT_TRUE(newReadersAreHeldBack(*lock)); // the writer now waits
    EXPECT_FALSE(written->load());

    advance(2);
    const bool reentered = waitFor(3);
    EXPECT_TRUE(reentered) << "the reader deadlocked behind the waiting writer";
    if (!reentered)
    {
        reader.detach();
        return;
    }
    reader.join();
    EXPECT_TRUE(finishesWithin([&] {
        while (!written->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
}

TEST(ReadWriteLock, WriterMayReadAndReenterAndSoleReaderMayWrite)
{
    auto lock = std::make_shared<ReadWriteLock>();
    EXPECT_TRUE(finishesWithin([lock] {
        lock->enterWrite();
        lock->enterRead();
        lock->enterWrite();
        lock->exitWrite();
        lock->exitRead();
        lock->exitWrite();

        // the only reader may take the write lock
        lock->enterRead();
        lock->enterWrite();
        lock->exitWrite();
        lock->exitRead();
    }));

    // everything was released: another thread writes at once
    EXPECT_TRUE(finishesWithin([lock] { const ScopedWriteLock writing(*lock); }));

    // while one thread writes, nobody else reads or writes
    lock->enterWrite();
    bool otherRead = true, otherWrote = true;
    EXPECT_TRUE(finishesWithin([&] {
        otherRead = lock->tryEnterRead();
        otherWrote = lock->tryEnterWrite();
    }));
    EXPECT_FALSE(otherRead);
    EXPECT_FALSE(otherWrote);
    lock->exitWrite();
}

TEST(ReadWriteLock, ReadersShareAndWritersExclude)
{
    auto lock = std::make_shared<ReadWriteLock>();
    auto state = std::make_shared<std::array<std::atomic<int>, 3>>(); // readers, writers, faults
    auto total = std::make_shared<int>(0);

    const bool finished = finishesWithin(
        [lock, state, total] {
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back([lock, state, total, t] {
                    auto& [readers, writers, faults] = *state;
                    for (int i = 0; i < 2000; ++i)
                    {
                        if ((i + t) % 4 == 0)
                        {
                            const ScopedWriteLock writing(*lock);
                            if (writers.fetch_add(1) != 0 || readers.load() != 0)
                                faults.fetch_add(1);
                            ++*total;
                            writers.fetch_sub(1);
                        }
                        else
                        {
                            const ScopedReadLock reading(*lock);
                            const ScopedReadLock again(*lock);
                            readers.fetch_add(1);
                            if (writers.load() != 0)
                                faults.fetch_add(1);
                            readers.fetch_sub(1);
                        }
                    }
                });
            for (auto& thread : threads)
                thread.join();
        },
        30000);
    ASSERT_TRUE(finished);
    EXPECT_EQ((*state)[2].load(), 0);
    EXPECT_EQ(*total, 8 * 500);
}
