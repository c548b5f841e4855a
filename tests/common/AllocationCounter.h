#pragma once

namespace testsupport
{
// Counts the calls into the heap (allocations and releases) that the calling
// thread makes while it lives, to show that an audio path never touches the
// heap. The test programs replace the C library's malloc family, which
// operator new and JUCE's containers reach, and count only for threads that
// hold one; sanitizer builds count through their allocator's hooks.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    // Allocations (malloc, calloc, realloc, the aligned forms, operator new)
    // and releases (free, operator delete) of non-null memory.
    int count() const;

    ScopedAllocationCounter(const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator=(const ScopedAllocationCounter&) = delete;
};
} // namespace testsupport
