#include "platform/prefs/Creation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/prefs/StoreFiles.h"
#include "platform/prefs/StoreSql.h"

namespace ih::prefs {

namespace {

// Moves the finished store to its name unless a store is there already.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc == 0 || errno != EINVAL) return rc;
    // a filesystem without no-replace renames
    return ::link(from.c_str(), to.c_str()) == 0 ? ::unlink(from.c_str()) : -1;
#else
    // The browser's file system has neither: claim the name, then move over the claim. The page
    // is single-threaded and makes its files durable only after this returns, so no one sees
    // the empty claim.
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return -1;
    ::close(fd);
    return std::rename(from.c_str(), to.c_str());
#endif
}

}  // namespace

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
        // No syncs while it is built: nobody opens the file under this name, a kill leaves it to
        // be removed by the next start, and it is synced whole below before it takes its name.
        for (const char* sql : {"PRAGMA synchronous = OFF", "BEGIN", kCreateInts, kCreateStrings, kMarkId,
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
    int rc = replace ? std::rename(building.c_str(), real.c_str()) : rename_no_replace(building, real);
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
