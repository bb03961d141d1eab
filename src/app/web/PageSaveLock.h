#pragma once
// The page's SaveLock: one tab at a time plays on this browser's save. page.js asks the
// browser's Web Locks for the save before it reads the save in from IndexedDB, and holds it for
// the page's life; the browser lets go of it when the tab closes or crashes. A tab without it
// never reads the save and never writes it back.
#include "platform/prefs/SaveLock.h"

namespace ih {

class PageSaveLock final : public SaveLock {
public:
    // The folder on the browser's storage, which other tabs share.
    static constexpr const char* storage_folder = "/save";

    // A folder elsewhere lives in this tab's memory only, so no other tab can have it.
    bool take(const std::filesystem::path& folder) override;
};

}  // namespace ih
