#pragma once

#include <cstddef>

// Memory for the large arrays of one pass over a table. From 2 MiB up it is
// asked for in huge pages where the system gives them: touching fresh memory
// then costs one fault per 2 MiB instead of one per 4 KiB.
void *largeAllocate(std::size_t bytes);
void largeFree(void *p, std::size_t bytes);

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(largeAllocate(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) { largeFree(p, n * sizeof(T)); }
    friend bool operator==(const LargeAllocator &, const LargeAllocator &) { return true; }
};
