#pragma once
// A loop over many objects spread across the heap (every walker each step) waits on one cache
// miss after another; asking for the object a few turns ahead lets those loads overlap.
#include <cstddef>

namespace ih {

// How many turns ahead a loop asks: far enough for a load from memory to arrive in time.
inline constexpr std::size_t prefetch_ahead = 8;

inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Every cache line of the `bytes` from `p`.
inline void prefetch(const void* p, std::size_t bytes) {
    constexpr std::size_t line = 64;
    for (std::size_t at = 0; at < bytes; at += line) prefetch(static_cast<const char*>(p) + at);
}

}  // namespace ih
