#include "platform/prefs/Creation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/prefs/StoreFiles.h"
#include "platform/prefs/StoreSql.h"

namespace ih::prefs {

bool create_store(const std::filesystem::path& real, const std::filesystem::path& shown, bool replace) {
    require_writable_folder(real, shown, false);
    const std::filesystem::path building = real.string() + ".new";
    const std::string not_created = "cannot create preferences store " + in_quotes(shown);
    // Left by a start that was killed while building; SQLite must not see its old journal.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((building.string() + suffix).c_str());
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(building.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) throw StoreError(not_created + ": " + (raw ? sqlite_words(raw) : "out of memory"));
        sqlite3_extended_result_codes(db.get(), 1);
        for (const char* sql : {"PRAGMA synchronous = FULL", "BEGIN", kCreateInts, kCreateStrings, kMarkId,
                                kMarkVersion, "COMMIT", "PRAGMA journal_mode = WAL"}) {
            if (!run_sql(db.get(), sql)) {
                std::string why = sqlite_words(db.get());
                db.reset();
                for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((building.string() + suffix).c_str());
                throw StoreError(not_created + ": " + why + "; no save was made");
            }
        }
    }  // closing checkpoints the log into the file and removes it
    fsync_path(building, O_RDONLY);
    // A log or journal left beside the final name belongs to no store now; SQLite would apply
    // it to the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((real.string() + suffix).c_str());
    int rc = replace ? std::rename(building.c_str(), real.c_str())
                     : ::renameat2(AT_FDCWD, building.c_str(), AT_FDCWD, real.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && !replace && errno == EINVAL)  // a filesystem without no-replace renames
        rc = ::link(building.c_str(), real.c_str()) == 0 ? ::unlink(building.c_str()) : -1;
    if (rc != 0) {
        int err = errno;
        ::unlink(building.c_str());
        if (err == EEXIST) return false;
        throw StoreError(not_created + ": " + errno_words(err) + "; no save was made");
    }
    // Syncing the file does not make its directory entry durable: without this a power cut
    // right after the first run could lose the brand-new store and every write in it.
    fsync_path(folder_of(real), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace ih::prefs
