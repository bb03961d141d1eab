#pragma once
// FNV-1a, 64 bits: cheap, and a change confined to any one byte always changes it (each step is
// a bijection), which is what a kept file or a saved value needs to notice a flipped bit.
#include <cstddef>
#include <cstdint>

namespace ih {

constexpr uint64_t fnv1a_start = 1469598103934665603ull;

inline uint64_t fnv1a(const void* data, std::size_t size, uint64_t h = fnv1a_start) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace ih
