/*
 * Reads and writes files with a fixed 32-byte header followed by the payload. Both functions must
 * agree on the offsets: kind at 0, key at 8, payload size at 16, checksum at 24. The numbers are
 * stored in the machine's own byte order.
 */
#include "platform/cache/CacheFile.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/cache/Checksum.h"

namespace ih {

namespace {

constexpr std::size_t header_size = 8 + 3 * sizeof(uint64_t);
// The limit includes the header, so the largest payload that can be read back is 67108864 - 32 =
// 67108832 bytes.
constexpr std::uintmax_t max_file = 64u << 20;

}  // namespace

CacheRead read_cache_file(const std::filesystem::path& file, const char (&kind)[8], uint64_t key) {
    CacheRead out;
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return out;
    // The result is set ahead to what a failure of the next step would mean, so the early returns
    // need no more than out.
    out.check = CacheCheck::wrong_size;
    // Must come before the payload is sized, because subtracting the header from a smaller size
    // would wrap round to a huge number. Exactly 32 bytes passes, as an empty payload.
    if (size < header_size || size > max_file) return out;
    unsigned char header[header_size];
    std::vector<unsigned char> payload(static_cast<std::size_t>(size) - header_size);
    std::ifstream in(file, std::ios::binary);
    out.check = CacheCheck::unreadable;
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) ||
        !in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size())))
        return out;
    uint64_t seen_key, payload_size, checksum;
    std::memcpy(&seen_key, header + 8, 8);
    std::memcpy(&payload_size, header + 16, 8);
    std::memcpy(&checksum, header + 24, 8);
    if (std::memcmp(header, kind, 8) != 0) out.check = CacheCheck::other_kind;
    else if (seen_key != key) out.check = CacheCheck::other_key;
    else if (payload_size != payload.size()) out.check = CacheCheck::cut_short;
    else if (fnv1a(payload.data(), payload.size()) != checksum) out.check = CacheCheck::altered;
    else out = {CacheCheck::ok, std::move(payload)};
    return out;
}

bool write_cache_file(const std::filesystem::path& file, const char (&kind)[8], uint64_t key, const void* payload,
                      std::size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temp = file;
    // The process id keeps two processes writing the same cache file from sharing a temporary one.
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        uint64_t payload_size = size, checksum = fnv1a(payload, size);
        out.write(kind, 8);
        out.write(reinterpret_cast<const char*>(&key), 8);
        out.write(reinterpret_cast<const char*>(&payload_size), 8);
        out.write(reinterpret_cast<const char*>(&checksum), 8);
        out.write(static_cast<const char*>(payload), static_cast<std::streamsize>(size));
        // Flushed so that a late write error, such as a full disk, shows in the stream's state
        // before it is tested.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

}  // namespace ih
