/*
 * Opens SQLite connections, runs statements on them, and checks rows while copying them into
 * in-memory maps. Db and Stmt own the raw handles, so a throw partway still releases them.
 * try_prepare and run_sql report failure as null, and the reason then has to be read from the
 * connection before another call on it replaces it. Errors become StoreError, with disk trouble
 * put in plain words.
 */
#include "platform/prefs/StoreSql.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ih::prefs {

std::string in_quotes(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// A used-up quota and a file size limit are also told as a full disk; codes not listed keep the
// system's own wording.
std::string errno_words(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "the disk is full";
        case EROFS:
            return "the disk is read-only";
        case EACCES:
        case EPERM:
            return "permission denied";
        default:
            return std::strerror(err);
    }
}

namespace {

// SQLite keeps the errno of a failed write on the file that failed: the store itself, or its
// journal or write-ahead log.
int last_file_errno(sqlite3* db) {
    int err = 0;
    sqlite3_file* side = nullptr;
    // The journal or log is asked first. If it is absent or holds no errno, the question falls
    // through to the main file and then to the connection's last system error.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &side) == SQLITE_OK && side &&
        side->pMethods && side->pMethods->xFileControl(side, SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK && err)
        return err;
    err = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK && err) return err;
    return sqlite3_system_errno(db);
}

}  // namespace

std::string sqlite_words(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    const int sys = last_file_errno(db);
    std::string msg = sqlite3_errmsg(db);
    // The low byte is the primary result code, so extended forms of SQLITE_FULL match too. The
    // errno is tested as well because a write stopped by a full disk can surface as an I/O error.
    if ((code & 0xff) == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT) return "the disk is full (" + msg + ")";
    if (sys == EFBIG) return "the disk is full: the file has reached its size limit (" + msg + ")";
    if (sys == EROFS) return "the disk is read-only (" + msg + ")";
    return msg;
}

[[noreturn]] void refuse(const std::string& what, const std::string& detail) {
    // The `true` marks the error as one that left the file untouched, so call this only while that
    // holds.
    throw StoreError(detail.empty() ? what : what + ": " + detail, true);
}

Db open_connection(const std::filesystem::path& path, int flags, const std::filesystem::path& shown) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);  // a failed open still hands back a handle that must be closed
    // `raw` is null only when SQLite could not allocate the handle, and then there is no
    // connection to ask for a message.
    if (rc != SQLITE_OK)
        throw StoreError("cannot open preferences store " + in_quotes(shown) + ": " +
                         (raw ? sqlite_words(raw) : "out of memory"));
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

// Only the first statement in `sql` is compiled, as the tail is not asked for. The persistent flag
// tells SQLite that the statement is likely to be kept and reused.
Stmt try_prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Stmt(raw);
}

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy: `bytes` must stay alive and
// unchanged until the statement has been stepped and reset or rebound.
int bind_bytes(sqlite3_stmt* stmt, int index, const std::string& bytes) {
    // A zero-length blob must still be a blob, not NULL: data() is never null.
    return sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), SQLITE_STATIC);
}

std::string column_bytes(sqlite3_stmt* stmt, int index) {
    // The blob is fetched before its size, the order SQLite advises, since fetching may convert
    // the value. A zero-length blob comes back as a null pointer and becomes an empty string, as
    // NULL does.
    const void* data = sqlite3_column_blob(stmt, index);
    int size = sqlite3_column_bytes(stmt, index);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

std::optional<std::string> run_sql(sqlite3* db, const char* sql) {
    Stmt stmt = try_prepare(db, sql);
    if (!stmt) return std::nullopt;
    std::string first;
    bool have = false;
    int rc;
    // Later rows are stepped through but dropped, so the statement does all its work and an error
    // after the first row is still noticed.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        if (!have) first = column_bytes(stmt.get(), 0), have = true;
    if (rc != SQLITE_DONE) return std::nullopt;
    return first;
}

// Both statements must prepare before a row is read. The upsert's ON CONFLICT(key) compiles only
// if `key` has a unique constraint, which is how a table without one is caught.
template <typename Map>
void load_table(sqlite3* db, const std::filesystem::path& shown, const char* select_sql,
                const char* upsert_sql, int value_type, Map& into) {
    const std::string not_ours = "preferences store " + in_quotes(shown) + " holds an unexpected table";
    // Preparing the write never writes; it proves the table will take our upserts later.
    if (!try_prepare(db, upsert_sql)) refuse(not_ours, sqlite3_errmsg(db));
    Stmt select = try_prepare(db, select_sql);
    if (!select) refuse(not_ours, sqlite3_errmsg(db));
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        // Checked before the values are fetched, because SQLite would quietly convert a wrong
        // type, such as text to an integer.
        if (sqlite3_column_type(select.get(), 0) != SQLITE_BLOB ||
            sqlite3_column_type(select.get(), 1) != value_type)
            refuse(not_ours, "a row has the wrong type");
        std::string key = column_bytes(select.get(), 0);
        if constexpr (std::is_same_v<typename Map::mapped_type, int32_t>) {
            // Read at full width so the range can be tested: 2147483648 is refused here, where a
            // 32-bit read would give -2147483648.
            sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
            if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
                refuse(not_ours, "a value does not fit in 32 bits");
            into.emplace(std::move(key), static_cast<int32_t>(value));
        } else {
            into.emplace(std::move(key), column_bytes(select.get(), 1));
        }
    }
    // The loop also ends on an error, which must not pass for the end of the table. Rows loaded by
    // then stay in `into`.
    if (rc != SQLITE_DONE) refuse("preferences store " + in_quotes(shown) + " is unreadable", sqlite3_errmsg(db));
}

// The template's body is in this source file, so other sources can link only to the map types
// instantiated here.
template void load_table<IntMap>(sqlite3*, const std::filesystem::path&, const char*, const char*, int, IntMap&);
template void load_table<StringMap>(sqlite3*, const std::filesystem::path&, const char*, const char*, int,
                                    StringMap&);

}  // namespace ih::prefs
