#pragma once
// One save has one writer. A second running copy of the game on the same save would keep the
// values it read at its start and write them back whole, undoing the first copy's progress, so
// the engine takes the save's folder before it opens the store. Each platform says in its own
// way that the save is open elsewhere (the desktop: FolderLock).
#include <filesystem>
#include <functional>
#include <memory>

namespace ih {

class SaveLock {
public:
    virtual ~SaveLock() = default;
    // True when this copy now holds the save in `folder`, for as long as the object lives;
    // false when another running copy holds it.
    virtual bool take(const std::filesystem::path& folder) = 0;
};

using SaveLockMaker = std::function<std::unique_ptr<SaveLock>()>;

}  // namespace ih
