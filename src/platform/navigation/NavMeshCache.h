#pragma once
// Navigation meshes kept on disk, one file per bake input: the same boxes and settings give the
// same key, so a scene loads its mesh instead of baking it while any change to what is walkable
// bakes anew. A file that is damaged, cut short or not one of ours is a bad input like any
// other: it is ignored (and replaced by a fresh bake), never trusted.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/navigation/NavMesh.h"

namespace ih {

class NavMeshCache {
public:
    // `prebuilt`: a folder of meshes the build made ahead, read before `dir` and never written.
    explicit NavMeshCache(std::filesystem::path dir, std::filesystem::path prebuilt = {})
        : dir_(std::move(dir)), prebuilt_(std::move(prebuilt)) {}

    // The prebuilt or kept mesh for this input, else a fresh bake (kept for next time). `note`
    // tells what happened to the files that could not be used ("" when one was, or none was there).
    std::unique_ptr<NavMesh> load_or_bake(const NavBuildInput& input, const NavSettings& settings, std::string* error,
                                          std::string* note);

    std::filesystem::path file_for(const NavBuildInput& input, const NavSettings& settings) const;

private:
    // The mesh in `file` if it holds one for `key`; else nothing, with what was wrong in `why`.
    static std::unique_ptr<NavMesh> read(const std::filesystem::path& file, uint64_t key, const NavSettings& settings,
                                         std::string& why);

    std::filesystem::path dir_;
    std::filesystem::path prebuilt_;
};

}  // namespace ih
