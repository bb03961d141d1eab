#pragma once
// Files of what the game can make again (a font atlas, a navigation mesh), kept so the work is
// skipped next time: eight bytes naming the kind of file, the key of what made it, the payload's
// size and checksum, then the payload. Written whole or not at all; read back only when every
// part checks out, so a damaged or foreign file is never half trusted.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ih {

enum class CacheCheck { ok, missing, wrong_size, unreadable, other_kind, other_key, cut_short, altered };

struct CacheRead {
    CacheCheck check = CacheCheck::missing;
    std::vector<unsigned char> payload;  // when ok
};

// The checks run in the order of CacheCheck; the first that fails is the answer.
CacheRead read_cache_file(const std::filesystem::path& file, const char (&kind)[8], uint64_t key);
// Written to a temporary file beside `file` and renamed into place, so a reader never sees half
// a file; false when it could not be written.
bool write_cache_file(const std::filesystem::path& file, const char (&kind)[8], uint64_t key, const void* payload,
                      std::size_t size);

}  // namespace ih
