/*
 * Returns a navigation mesh for a given input, from disk if possible, by baking otherwise. The
 * hash of input and settings names the file and is also passed to the read as its key.
 * load_or_bake tries the prebuilt folder, then its own, and only then bakes and writes the result
 * to its own folder.
 */
#include "platform/navigation/NavMeshCache.h"

#include <cstdio>
#include <vector>

#include "platform/cache/CacheFile.h"

namespace ih {

namespace {

constexpr char magic[8] = {'I', 'H', 'N', 'A', 'V', 'M', 'S', '1'};

// What was wrong with the kept file, in the note's words; "" when none was kept.
const char* problem(CacheCheck check) {
    switch (check) {
        case CacheCheck::ok:
        case CacheCheck::missing: return "";
        case CacheCheck::wrong_size: return "it had the wrong size";
        case CacheCheck::unreadable: return "it could not be read";
        case CacheCheck::other_kind:
        case CacheCheck::other_key: return "it was not a navigation mesh of this scene";
        case CacheCheck::cut_short:
        case CacheCheck::altered: return "it was damaged";
    }
    // Reached only by a value outside the enum.
    return "";
}

}  // namespace

std::filesystem::path NavMeshCache::file_for(const NavBuildInput& input, const NavSettings& settings) const {
    char name[40];
    // At most 8 + 16 + 4 characters and the closing zero, 29 of the 40 bytes.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(NavMesh::input_key(input, settings)));
    return dir_ / name;
}

std::unique_ptr<NavMesh> NavMeshCache::read(const std::filesystem::path& file, uint64_t key, const NavSettings& settings,
                                            std::string& why) {
    CacheRead kept = read_cache_file(file, magic, key);
    why = problem(kept.check);
    // The payload decides, not the check: with a missing file, `why` stays empty and the caller
    // has nothing to report.
    if (kept.payload.empty()) return nullptr;
    std::string bad;
    if (auto mesh = NavMesh::from_tile(kept.payload, settings, &bad)) return mesh;
    why = "it was damaged (" + bad + ")";
    return nullptr;
}

std::unique_ptr<NavMesh> NavMeshCache::load_or_bake(const NavBuildInput& input, const NavSettings& settings,
                                                    std::string* error, std::string* note) {
    uint64_t key = NavMesh::input_key(input, settings);
    auto file = file_for(input, settings);
    std::string why_not_prebuilt, why;
    if (!prebuilt_.empty())
        if (auto mesh = read(prebuilt_ / file.filename(), key, settings, why_not_prebuilt)) return mesh;
    if (auto mesh = read(file, key, settings, why)) return mesh;
    // A mesh loaded above returns before this, leaving `note` and `error` as the caller passed
    // them. If neither file gave a reason, `note` ends up empty.
    if (note) {
        note->clear();
        if (!why_not_prebuilt.empty())
            *note = "The prebuilt navigation mesh " + (prebuilt_ / file.filename()).string() + " was not used: " + why_not_prebuilt + "; ";
        if (!why.empty()) *note += (note->empty() ? "The" : "the") + (" kept navigation mesh " + file.string()) + " was not used: " + why + "; ";
        if (!note->empty()) *note += "baked anew";
    }
    auto mesh = NavMesh::bake(input, settings, error);
    // A failed bake stores nothing, so the next call bakes again.
    if (mesh) {
        const std::vector<unsigned char> tile = mesh->tile();
        write_cache_file(file, magic, key, tile.data(), tile.size());
    }
    return mesh;
}

}  // namespace ih
