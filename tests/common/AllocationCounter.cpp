#include "tests/common/AllocationCounter.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>

namespace
{
// Initial-exec: the counters are read inside malloc, where a lazily
// allocated thread-local block would recurse.
__attribute__((tls_model("initial-exec"))) thread_local bool counting = false;
__attribute__((tls_model("initial-exec"))) thread_local int calls = 0;
// TV_ALLOCATION_TRAP=1 stops a debugger at each counted call, to show who allocates.
__attribute__((tls_model("initial-exec"))) thread_local bool trapping = false;

inline void noteCall()
{
    if (counting)
    {
        ++calls;
        if (trapping)
            std::raise(SIGTRAP);
    }
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer's allocator serves malloc and operator new alike and reports
// both to these hooks; replacing malloc would bypass it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace
{
void allocationHook(const volatile void*, size_t)
{
    noteCall();
}

void releaseHook(const volatile void* p)
{
    if (p != nullptr)
        noteCall();
}

const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&allocationHook, &releaseHook) != 0;
} // namespace
#else
// glibc lets a program replace its allocator; these forward to glibc's own
// and are exported so that the C++ library, JUCE and loaded plug-ins call
// them too. operator new and delete reach them through malloc and free.
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);
    void* __libc_valloc(size_t);
    void* __libc_pvalloc(size_t);
    void __libc_free(void*);

#define TV_EXPORTED __attribute__((visibility("default")))

    TV_EXPORTED void* malloc(size_t size)
    {
        noteCall();
        return __libc_malloc(size);
    }
    TV_EXPORTED void* calloc(size_t count, size_t size)
    {
        noteCall();
        return __libc_calloc(count, size);
    }
    // An allocation and, for memory it had, a release, as the sanitizers count it.
    TV_EXPORTED void* realloc(void* p, size_t size)
    {
        noteCall();
        if (p != nullptr)
            noteCall();
        return __libc_realloc(p, size);
    }
    TV_EXPORTED void* memalign(size_t alignment, size_t size)
    {
        noteCall();
        return __libc_memalign(alignment, size);
    }
    TV_EXPORTED void* aligned_alloc(size_t alignment, size_t size)
    {
        noteCall();
        return __libc_memalign(alignment, size);
    }
    TV_EXPORTED int posix_memalign(void** out, size_t alignment, size_t size)
    {
        noteCall();
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }
    TV_EXPORTED void* valloc(size_t size)
    {
        noteCall();
        return __libc_valloc(size);
    }
    TV_EXPORTED void* pvalloc(size_t size)
    {
        noteCall();
        return __libc_pvalloc(size);
    }
    TV_EXPORTED void free(void* p)
    {
        if (p != nullptr)
            noteCall();
        __libc_free(p);
    }

#undef TV_EXPORTED
}
#endif

namespace testsupport
{
ScopedAllocationCounter::ScopedAllocationCounter()
{
    const char* trap = std::getenv("TV_ALLOCATION_TRAP");
    trapping = trap != nullptr && trap[0] == '1';
    calls = 0;
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    counting = false;
}

int ScopedAllocationCounter::count() const
{
    return calls;
}
} // namespace testsupport
