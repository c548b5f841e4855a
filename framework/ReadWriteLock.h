#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Many readers or one writer, with writers preferred: a new reader waits while
// a writer waits. Two exceptions keep nested calls from deadlocking: a thread
// that already holds the read lock takes it again at once, even while another
// thread waits to write, and the writing thread may take the read lock and
// re-enter the write lock. A thread that is the only reader may also take the
// write lock.
//
// Readers are counted in a fixed table of per-thread slots, so entering and
// leaving never allocates (JUCE's ReadWriteLock grows an array of readers).
// When more threads than the table holds read at once, further new readers
// wait for a slot.
class ReadWriteLock
{
public:
    ReadWriteLock() = default;
    ~ReadWriteLock() = default;

    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void enterRead() const noexcept;
    void exitRead() const noexcept;
    void enterWrite() const noexcept;
    void exitWrite() const noexcept;

    // Take the lock only when that needs no waiting.
    bool tryEnterRead() const noexcept;
    bool tryEnterWrite() const noexcept;

    static constexpr int maxReaderThreads = 64;

private:
    struct ReaderSlot
    {
        std::thread::id thread;
        int count = 0;
    };

    ReaderSlot* findSlot(std::thread::id thread) const noexcept;
    bool hasReadersOtherThan(std::thread::id thread) const noexcept;
    bool mayEnterRead(std::thread::id thread) const noexcept;
    void addReader(std::thread::id thread) const noexcept;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable ReaderSlot readers[maxReaderThreads];
    mutable int numReaderThreads = 0;
    mutable std::thread::id writer;
    mutable int writeCount = 0;
    mutable int waitingWriters = 0;
};

class ScopedReadLock
{
public:
    explicit ScopedReadLock(const ReadWriteLock& l) noexcept : lock(l) { lock.enterRead(); }
    ~ScopedReadLock() { lock.exitRead(); }

    ScopedReadLock(const ScopedReadLock&) = delete;
    ScopedReadLock& operator=(const ScopedReadLock&) = delete;

private:
    const ReadWriteLock& lock;
};

class ScopedWriteLock
{
public:
    explicit ScopedWriteLock(const ReadWriteLock& l) noexcept : lock(l) { lock.enterWrite(); }
    ~ScopedWriteLock() { lock.exitWrite(); }

    ScopedWriteLock(const ScopedWriteLock&) = delete;
    ScopedWriteLock& operator=(const ScopedWriteLock&) = delete;

private:
    const ReadWriteLock& lock;
};
