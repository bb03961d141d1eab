/*
 * Turns SQLite's C calls into owned handles, player-readable errors and checksummed rows. On the
 * way in, bind_row puts a key, its value and their row_sum into an upsert; on the way out,
 * load_table reads the rows, works each sum out again and fills a map. The small helpers report
 * failure by a null result or a result code and leave the error on the connection, where
 * sqlite_words can put it into words.
 */
#include "platform/prefs/StoreSql.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/cache/Checksum.h"

namespace ih::prefs {

std::string in_quotes(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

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
    // pMethods is null for a file that is not open, so it is tested before the call through it.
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
    // The low byte of an extended code is its primary code: 778 (SQLITE_IOERR_WRITE) & 0xff is 10
    // (SQLITE_IOERR). A full disk can also surface as an I/O error, so the errno counts too.
    if ((code & 0xff) == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT) return "the disk is full (" + msg + ")";
    if (sys == EFBIG) return "the disk is full: the file has reached its size limit (" + msg + ")";
    if (sys == EROFS) return "the disk is read-only (" + msg + ")";
    return msg;
}

// The `true` sets untouched(), so call this only while the player's file is still as it was found;
// a failed write needs a plain StoreError.
[[noreturn]] void refuse(const std::string& what, const std::string& detail) {
    throw StoreError(detail.empty() ? what : what + ": " + detail, true);
}

Db open_connection(const std::filesystem::path& path, int flags, const std::filesystem::path& shown) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);  // a failed open still hands back a handle that must be closed
    // The message is built while `db` still holds the handle, because sqlite_words reads the error
    // from it. The handle is null only when SQLite could not allocate one.
    if (rc != SQLITE_OK)
        throw StoreError("cannot open preferences store " + in_quotes(shown) + ": " +
                         (raw ? sqlite_words(raw) : "out of memory"));
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

Stmt try_prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Stmt(raw);
}

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so `bytes` must stay alive and
// unchanged until the statement has been stepped.
int bind_bytes(sqlite3_stmt* stmt, int index, const std::string& bytes) {
    // A zero-length blob must still be a blob, not NULL: data() is never null.
    return sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), SQLITE_STATIC);
}

std::string column_bytes(sqlite3_stmt* stmt, int index) {
    // SQLite gives a null pointer for a zero-length blob as well as for NULL; both become "". The
    // bytes are copied because the next step invalidates the pointer.
    const void* data = sqlite3_column_blob(stmt, index);
    int size = sqlite3_column_bytes(stmt, index);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

// Numbers come back as decimal text, since SQLite converts an integer that is read as a blob: a
// user_version of 2 gives "2".
std::optional<std::string> run_sql(sqlite3* db, const char* sql) {
    Stmt stmt = try_prepare(db, sql);
    if (!stmt) return std::nullopt;
    std::string first;
    bool have = false;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        if (!have) first = column_bytes(stmt.get(), 0), have = true;
    if (rc != SQLITE_DONE) return std::nullopt;
    return first;
}

namespace {

// Each call carries on from the hash so far. The key's length goes in before the key, or key "ab"
// with value "c" would hash the same bytes as key "a" with value "bc". The kind keeps an int apart
// from a string of the same four bytes. Saved rows hold these sums, so any change here makes
// existing saves read as damaged.
int64_t sum_of(char kind, const std::string& key, const void* value, std::size_t size) {
    const uint64_t key_size = key.size();
    uint64_t h = fnv1a(&kind, 1);
    h = fnv1a(&key_size, sizeof key_size, h);
    h = fnv1a(key.data(), key.size(), h);
    return static_cast<int64_t>(fnv1a(value, size, h));
}

}  // namespace

int64_t row_sum(const std::string& key, int32_t value) { return sum_of('i', key, &value, sizeof value); }

int64_t row_sum(const std::string& key, const std::string& value) {
    return sum_of('s', key, value.data(), value.size());
}

// The first bind that fails ends the work and its code is returned; State::run then does not step
// the half-bound statement.
int bind_row(sqlite3_stmt* upsert, const std::string& key, int32_t value) {
    int rc = bind_bytes(upsert, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, value);
    return rc == SQLITE_OK ? sqlite3_bind_int64(upsert, 3, row_sum(key, value)) : rc;
}

int bind_row(sqlite3_stmt* upsert, const std::string& key, const std::string& value) {
    int rc = bind_bytes(upsert, 1, key);
    if (rc == SQLITE_OK) rc = bind_bytes(upsert, 2, value);
    return rc == SQLITE_OK ? sqlite3_bind_int64(upsert, 3, row_sum(key, value)) : rc;
}

// Only compiles the query: a missing column makes that fail. The name is pasted into the SQL, so
// pass a fixed table name.
bool has_sums(sqlite3* db, const char* table) {
    return try_prepare(db, (std::string("SELECT sum FROM ") + table).c_str()) != nullptr;
}

template <typename Map>
void load_table(sqlite3* db, const std::filesystem::path& shown, const char* table, bool summed, Map& into) {
    constexpr bool ints = std::is_same_v<typename Map::mapped_type, int32_t>;
    const std::string not_ours = "preferences store " + in_quotes(shown) + " holds an unexpected table";
    const std::string damaged = "preferences store " + in_quotes(shown) + " is damaged";
    // In a table whose rows carry sums, a row that does not check out was changed after it
    // was written, so it is damage; in an older table, it was made by someone else.
    const std::string& bad_row = summed ? damaged : not_ours;
    const std::string name = table;
    // ON CONFLICT(key) compiles only when `key` has a primary key or unique constraint, so
    // preparing this also proves that keys cannot repeat.
    const std::string upsert =
        summed ? (ints ? kUpsertInt : kUpsertString)
               : "INSERT INTO " + name + "(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    // Preparing the write never writes; it proves the table will take our upserts later.
    if (!try_prepare(db, upsert.c_str())) refuse(not_ours, sqlite3_errmsg(db));
    Stmt select = try_prepare(db, ("SELECT key, value" + std::string(summed ? ", sum" : "") + " FROM " + name).c_str());
    if (!select) refuse(not_ours, sqlite3_errmsg(db));
    sqlite3_stmt* row = select.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        if (sqlite3_column_type(row, 0) != SQLITE_BLOB ||
            sqlite3_column_type(row, 1) != (ints ? SQLITE_INTEGER : SQLITE_BLOB) ||
            (summed && sqlite3_column_type(row, 2) != SQLITE_INTEGER))
            refuse(bad_row, "a row has the wrong type");
        std::string key = column_bytes(row, 0);
        typename Map::mapped_type value;
        if constexpr (ints) {
            // Read at full width first: sqlite3_column_int would cut 2147483648 down to
            // -2147483648 and hide the overflow.
            sqlite3_int64 wide = sqlite3_column_int64(row, 1);
            if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
                refuse(bad_row, "a value does not fit in 32 bits");
            value = static_cast<int32_t>(wide);
        } else {
            value = column_bytes(row, 1);
        }
        if (summed && sqlite3_column_int64(row, 2) != row_sum(key, value))
            refuse(damaged, "a saved value does not match its checksum");
        into.emplace(std::move(key), std::move(value));
    }
    // An error ends the loop too; without this check a partly read table would pass for a whole
    // one.
    if (rc != SQLITE_DONE) refuse("preferences store " + in_quotes(shown) + " is unreadable", sqlite3_errmsg(db));
}

// The template's body is visible only here, so a further map type needs its own line.
template void load_table<IntMap>(sqlite3*, const std::filesystem::path&, const char*, bool, IntMap&);
template void load_table<StringMap>(sqlite3*, const std::filesystem::path&, const char*, bool, StringMap&);

}  // namespace ih::prefs
