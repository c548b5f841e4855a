#pragma once

namespace testsupport
{
// Counts the allocations the calling thread makes while it lives, to show
// that an audio path allocates nothing. The test programs' global operator
// new counts only for threads that hold one.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    int count() const;

    ScopedAllocationCounter(const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator=(const ScopedAllocationCounter&) = delete;
};
} // namespace testsupport
