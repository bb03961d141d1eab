#include "platform/navigation/NavMeshCache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace ih {

namespace {

constexpr char magic[8] = {'I', 'H', 'N', 'A', 'V', 'M', 'S', '1'};
constexpr std::size_t header_size = sizeof magic + 3 * sizeof(uint64_t);
constexpr std::uintmax_t max_file = 64u << 20;

uint64_t fnv(const unsigned char* p, std::size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The tile bytes, when `file` holds a whole, unaltered one for `key`.
std::vector<unsigned char> read_tile(const std::filesystem::path& file, uint64_t key, std::string& why) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    if (size < header_size || size > max_file) {
        why = "it had the wrong size";
        return {};
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        why = "it could not be read";
        return {};
    }
    uint64_t seen_key, payload, checksum;
    std::memcpy(&seen_key, data.data() + sizeof magic, 8);
    std::memcpy(&payload, data.data() + sizeof magic + 8, 8);
    std::memcpy(&checksum, data.data() + sizeof magic + 16, 8);
    if (std::memcmp(data.data(), magic, sizeof magic) != 0 || seen_key != key) {
        why = "it was not a navigation mesh of this scene";
        return {};
    }
    if (payload != size - header_size || fnv(data.data() + header_size, payload) != checksum) {
        why = "it was damaged";
        return {};
    }
    return {data.begin() + static_cast<std::ptrdiff_t>(header_size), data.end()};
}

bool write_tile(const std::filesystem::path& file, uint64_t key, const std::vector<unsigned char>& tile) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temp = file;
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        uint64_t payload = tile.size(), checksum = fnv(tile.data(), tile.size());
        out.write(magic, sizeof magic);
        out.write(reinterpret_cast<const char*>(&key), 8);
        out.write(reinterpret_cast<const char*>(&payload), 8);
        out.write(reinterpret_cast<const char*>(&checksum), 8);
        out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(tile.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // Whole or not at all: a reader never sees half a file.
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

}  // namespace

std::filesystem::path NavMeshCache::file_for(const NavBuildInput& input, const NavSettings& settings) const {
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(NavMesh::input_key(input, settings)));
    return dir_ / name;
}

std::unique_ptr<NavMesh> NavMeshCache::load_or_bake(const NavBuildInput& input, const NavSettings& settings,
                                                    std::string* error, std::string* note) {
    uint64_t key = NavMesh::input_key(input, settings);
    auto file = file_for(input, settings);
    std::string why;
    std::vector<unsigned char> tile = read_tile(file, key, why);
    if (!tile.empty()) {
        std::string bad;
        if (auto mesh = NavMesh::from_tile(tile, settings, &bad)) return mesh;
        why = "it was damaged (" + bad + ")";
    }
    if (note) *note = why.empty() ? "" : "The kept navigation mesh " + file.string() + " was not used: " + why + "; baked anew";
    auto mesh = NavMesh::bake(input, settings, error);
    if (mesh) write_tile(file, key, mesh->tile());
    return mesh;
}

}  // namespace ih
