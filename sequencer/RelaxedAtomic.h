#pragma once

#include <atomic>

// A value written on one thread and read on another without a lock: the
// editor edits patterns and reads clock state while the audio thread plays.
// Each value stands alone, so relaxed ordering is enough; on x86-64 a load or
// store compiles to a plain move. Copyable, so the records that hold such
// values stay plain values.
template <typename T>
class RelaxedAtomic
{
public:
    static_assert(std::atomic<T>::is_always_lock_free, "the audio thread must never wait");

    constexpr RelaxedAtomic(T initial = T()) noexcept : value(initial) {}
    RelaxedAtomic(const RelaxedAtomic& other) noexcept : value(other.get()) {}

    RelaxedAtomic& operator=(const RelaxedAtomic& other) noexcept
    {
        set(other.get());
        return *this;
    }

    RelaxedAtomic& operator=(T newValue) noexcept
    {
        set(newValue);
        return *this;
    }

    operator T() const noexcept { return get(); }

    T get() const noexcept { return value.load(std::memory_order_relaxed); }
    void set(T newValue) noexcept { value.store(newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
