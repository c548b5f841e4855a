/*
 * One mutex guards the whole state and is held only while that state is checked or changed, not
 * while a caller reads or writes. Each reading thread has a slot with its nesting depth, and the
 * writer has a depth of its own; a hold ends when its depth returns to zero. Waiting threads share
 * one condition variable and test their own condition again after each wake-up.
 */
#include "framework/ReadWriteLock.h"

ReadWriteLock::ReaderSlot* ReadWriteLock::findSlot(std::thread::id thread) const noexcept
{
    for (auto& slot : readers)
        if (slot.count > 0 && slot.thread == thread)
            return &slot;
    return nullptr;
}

bool ReadWriteLock::hasReadersOtherThan(std::thread::id thread) const noexcept
{
    if (numReaderThreads == 0)
        return false;
    // Two or more reading threads must include another one; a single one is checked by its slot.
    return numReaderThreads > 1 || findSlot(thread) == nullptr;
}

// For a thread that does not read yet: the writing thread reads at once;
// anyone else lets a waiting writer go first.
bool ReadWriteLock::mayEnterRead(std::thread::id thread) const noexcept
{
    // The limit also applies to the writing thread when it starts to read.
    if (numReaderThreads >= maxReaderThreads)
        return false;
    if (writeCount > 0)
        return writer == thread;
    return waitingWriters == 0;
}

void ReadWriteLock::addReader(std::thread::id thread) const noexcept
{
    // mayEnterRead has found room under the same hold of the mutex, so a free slot exists.
    for (auto& slot : readers)
        if (slot.count == 0)
        {
            slot.thread = thread;
            slot.count = 1;
            ++numReaderThreads;
            return;
        }
}

void ReadWriteLock::enterRead() const noexcept
{
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(mutex);

    // A thread that reads already goes on at once, even while a writer waits.
    if (auto* slot = findSlot(self))
    {
        ++slot->count;
        return;
    }

    changed.wait(guard, [&] { return mayEnterRead(self); });
    addReader(self);
}

bool ReadWriteLock::tryEnterRead() const noexcept
{
    const auto self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(mutex);

    if (auto* slot = findSlot(self))
    {
        ++slot->count;
        return true;
    }
    if (!mayEnterRead(self))
        return false;
    addReader(self);
    return true;
}

void ReadWriteLock::exitRead() const noexcept
{
    const auto self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(mutex);

    auto* slot = findSlot(self);
    // An exit by a thread that holds no read lock changes nothing.
    if (slot == nullptr)
        return;

    if (--slot->count == 0)
    {
        slot->thread = {};
        --numReaderThreads;
        // Wakes all, since the freed slot may admit a reader and the departure may admit a writer,
        // and both wait on the same variable.
        changed.notify_all();
    }
}

void ReadWriteLock::enterWrite() const noexcept
{
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(mutex);

    if (writeCount > 0 && writer == self)
    {
        ++writeCount;
        return;
    }

    // Counted before the wait, so that new readers hold back from now on and the present ones can
    // drain. The caller's own read slot does not block it.
    ++waitingWriters;
    changed.wait(guard, [&] { return writeCount == 0 && !hasReadersOtherThan(self); });
    --waitingWriters;
    writer = self;
    writeCount = 1;
}

bool ReadWriteLock::tryEnterWrite() const noexcept
{
    const auto self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(mutex);

    if (writeCount > 0 && writer == self)
    {
        ++writeCount;
        return true;
    }
    // A failed try does not count as a waiting writer, so it holds back no readers.
    if (writeCount > 0 || hasReadersOtherThan(self))
        return false;
    writer = self;
    writeCount = 1;
    return true;
}

void ReadWriteLock::exitWrite() const noexcept
{
    std::lock_guard<std::mutex> guard(mutex);
    if (writeCount == 0 || writer != std::this_thread::get_id())
        return;

    if (--writeCount == 0)
    {
        // Read holds that this thread took while writing survive, so it goes on as a reader and
        // still keeps other writers out.
        writer = {};
        changed.notify_all();
    }
}
