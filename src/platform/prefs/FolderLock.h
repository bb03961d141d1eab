#pragma once
// The desktop's SaveLock: the kernel's advisory lock on the save's folder. The kernel lets go of
// it with the process, so a copy that was killed or crashed never leaves it behind. It locks
// the folder itself, so nothing is made beside the save.
#include "platform/prefs/SaveLock.h"

namespace ih {

class FolderLock final : public SaveLock {
public:
    FolderLock() = default;
    ~FolderLock() override;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // A folder that cannot be opened or locked at all (no such folder, a filesystem without
    // locks) is let through: the store then says what is wrong with it, or plays unguarded.
    bool take(const std::filesystem::path& folder) override;

private:
    int fd_ = -1;
};

}  // namespace ih
