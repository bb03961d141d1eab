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
    explicit NavMeshCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The kept mesh for this input, else a fresh bake (kept for next time). `note` tells what
    // happened to the kept file when it could not be used ("" when it was, or none was kept).
    std::unique_ptr<NavMesh> load_or_bake(const NavBuildInput& input, const NavSettings& settings, std::string* error,
                                          std::string* note);

    std::filesystem::path file_for(const NavBuildInput& input, const NavSettings& settings) const;

private:
    std::filesystem::path dir_;
};

}  // namespace ih
