/*
 * Hands out raw memory: on Linux blocks of 2 MiB or more come from mmap, the rest from operator
 * new. Freeing repeats the same size test, so largeFree must get the byte count that was
 * allocated.
 */
#include "ledger/LargeBuffer.h"

#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kHuge = std::size_t(2) << 20;

std::size_t wholeHuge(std::size_t bytes)
{
    // Masking rounds up because kHuge is a power of two: 3 MiB gives 4 MiB, and 4 MiB stays.
    return (bytes + kHuge - 1) & ~(kHuge - 1);
}

} // namespace

void *largeAllocate(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kHuge) {
        const std::size_t size = wholeHuge(bytes);
        // Map one huge page more and keep the aligned part.
        void *m = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
        auto *base = static_cast<char *>(m);
        auto *start = reinterpret_cast<char *>(wholeHuge(reinterpret_cast<std::uintptr_t>(base)));
        if (start > base)
            munmap(base, std::size_t(start - base));
        if (start + size < base + size + kHuge)
            munmap(start + size, std::size_t(base + size + kHuge - (start + size)));
        // Only a hint: if it is refused, the mapping still works with ordinary pages.
        madvise(start, size, MADV_HUGEPAGE);
        return start;
    }
#endif
    return ::operator new(bytes);
}

void largeFree(void *p, std::size_t bytes)
{
    if (!p)
        return;
#ifdef __linux__
    if (bytes >= kHuge) {
        munmap(p, wholeHuge(bytes));
        return;
    }
#endif
    ::operator delete(p);
}
