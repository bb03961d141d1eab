#include "platform/prefs/Store.h"

// Index of this file:
// [SECTION] helpers: SQLite handles, statements, error words
// [SECTION] vetting: judging an existing file on a private copy
// [SECTION] creation: a new store, built beside its final name and renamed into place
// [SECTION] State: the open store: mirror, statements, the transaction of the moment
// [SECTION] Store: open, reads, writes, batches

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <type_traits>

namespace ih {

namespace {

// [SECTION] helpers

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

using IntMap = std::map<std::string, int32_t, std::less<>>;
using StringMap = std::map<std::string, std::string, std::less<>>;

// STRICT BLOB columns: keys and values are raw bytes, never reinterpreted as text.
constexpr const char* kCreateInts =
    "CREATE TABLE IF NOT EXISTS ints(key BLOB PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "STRICT, WITHOUT ROWID";
constexpr const char* kCreateStrings =
    "CREATE TABLE IF NOT EXISTS strings(key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) "
    "STRICT, WITHOUT ROWID";
constexpr const char* kSelectInts = "SELECT key, value FROM ints";
constexpr const char* kSelectStrings = "SELECT key, value FROM strings";
constexpr const char* kUpsertInt =
    "INSERT INTO ints(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kUpsertString =
    "INSERT INTO strings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteInts = "DELETE FROM ints";
constexpr const char* kDeleteStrings = "DELETE FROM strings";
// Pragmas take no parameters; the numbers are fixed, so these are still fixed statements.
constexpr const char* kMarkId = "PRAGMA application_id = 1232236398";  // Store::application_id
constexpr const char* kMarkVersion = "PRAGMA user_version = 1";         // Store::layout_version
static_assert(Store::application_id == 1232236398 && Store::layout_version == 1);

std::string in_quotes(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Plain words for the failures a player can do something about.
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

// SQLite keeps the errno of a failed write on the file that failed: the store itself, or its
// journal or write-ahead log.
int last_file_errno(sqlite3* db) {
    int err = 0;
    sqlite3_file* side = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &side) == SQLITE_OK && side &&
        side->pMethods && side->pMethods->xFileControl(side, SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK && err)
        return err;
    err = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK && err) return err;
    return sqlite3_system_errno(db);
}

std::string sqlite_words(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    const int sys = last_file_errno(db);
    std::string msg = sqlite3_errmsg(db);
    if ((code & 0xff) == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT) return "the disk is full (" + msg + ")";
    if (sys == EFBIG) return "the disk is full: the file has reached its size limit (" + msg + ")";
    if (sys == EROFS) return "the disk is read-only (" + msg + ")";
    return msg;
}

[[noreturn]] void refuse(const std::string& what, const std::string& detail = "") {
    throw StoreError(detail.empty() ? what : what + ": " + detail, true);
}

Db open_connection(const std::filesystem::path& path, int flags, const std::filesystem::path& shown) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);  // a failed open still hands back a handle that must be closed
    if (rc != SQLITE_OK)
        throw StoreError("cannot open preferences store " + in_quotes(shown) + ": " +
                         (raw ? sqlite_words(raw) : "out of memory"));
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

// Returns null with the error left on `db`, so each caller can word its own message.
Stmt try_prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Stmt(raw);
}

// Resets and unbinds on every exit, so a failed step never leaves a statement holding a lock
// or pointing at a caller's dead string.
class StepGuard {
public:
    explicit StepGuard(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StepGuard() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

private:
    sqlite3_stmt* stmt_;
};

int bind_bytes(sqlite3_stmt* stmt, int index, const std::string& bytes) {
    // A zero-length blob must still be a blob, not NULL: data() is never null.
    return sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), SQLITE_STATIC);
}

std::string column_bytes(sqlite3_stmt* stmt, int index) {
    const void* data = sqlite3_column_blob(stmt, index);
    int size = sqlite3_column_bytes(stmt, index);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

// Runs one statement to its end; the first column of its first row, or "" for none.
// Null when it failed, with the error left on `db`.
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

void fsync_path(const std::filesystem::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

// SQLite keeps a -wal and -shm beside the store, so the folder must take new files. Said up
// front, in the player's words, instead of as a failed open later.
// `existing`: a file is there, and is left as it was; otherwise no save exists and none is made.
void require_writable_folder(const std::filesystem::path& file, const std::filesystem::path& shown, bool existing) {
    std::filesystem::path dir = folder_of(file);
    if (::access(dir.c_str(), W_OK | X_OK) == 0) return;
    const int err = errno;
    std::string why;
    if (err == EROFS)
        why = "preferences store " + in_quotes(shown) + " is on a read-only disk; the game cannot save there";
    else if (err == EACCES || err == EPERM)
        why = "the folder " + in_quotes(folder_of(shown)) + " of preferences store " + in_quotes(shown) +
              " is read-only; the game needs to write beside its save";
    else
        why = "cannot use the folder of preferences store " + in_quotes(shown) + ": " + errno_words(err);
    if (existing) refuse(why);
    throw StoreError(why + "; no save was made");
}

// [SECTION] vetting

// Loads one of our tables, or rejects it: a table by that name that is not ours (wrong
// columns, no unique key, odd values) is refused, not patched.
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
        if (sqlite3_column_type(select.get(), 0) != SQLITE_BLOB ||
            sqlite3_column_type(select.get(), 1) != value_type)
            refuse(not_ours, "a row has the wrong type");
        std::string key = column_bytes(select.get(), 0);
        if constexpr (std::is_same_v<typename Map::mapped_type, int32_t>) {
            sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
            if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
                refuse(not_ours, "a value does not fit in 32 bits");
            into.emplace(std::move(key), static_cast<int32_t>(value));
        } else {
            into.emplace(std::move(key), column_bytes(select.get(), 1));
        }
    }
    if (rc != SQLITE_DONE) refuse("preferences store " + in_quotes(shown) + " is unreadable", sqlite3_errmsg(db));
}

// Reads a whole regular file without ever blocking on it: a FIFO swapped in after the type
// check opens at once with O_NONBLOCK and is then refused by fstat.
std::optional<std::string> read_regular_file(const std::filesystem::path& path, const std::filesystem::path& shown) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        refuse("cannot read preferences store " + in_quotes(shown), errno_words(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse("preferences store " + in_quotes(shown) + " is not a regular file");
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            refuse("cannot read preferences store " + in_quotes(shown), errno_words(err));
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void write_whole_file(const std::filesystem::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    int err = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) throw StoreError("cannot make a scratch copy of the save in " + in_quotes(path.parent_path()) + ": " + errno_words(err));
}

// A private folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "ironhouse-vet-XXXXXX").string();
        if (ec) pattern = "/tmp/ironhouse-vet-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw StoreError("cannot make a scratch folder to check the save: " + errno_words(errno));
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

uint32_t big_endian(const std::string& bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

// SQLite trusts a file's length, so a cut-off file reads its missing tail as zeros and can
// pass its integrity check; the header says how long the file must be.
// `settled`: no journal or log is pending, so the header's page count must hold as well.
void check_shape(const std::string& bytes, const std::filesystem::path& shown, bool settled) {
    const std::string damaged = "preferences store " + in_quotes(shown) + " is damaged";
    static const char magic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
    if (bytes.size() < 100 || bytes.compare(0, 16, std::string(magic, 16)) != 0)
        refuse("preferences store " + in_quotes(shown) + " is not a save of this game", "it is not an SQLite database");
    uint32_t page = (uint32_t(uint8_t(bytes[16])) << 8) | uint8_t(bytes[17]);
    if (page == 1) page = 65536;
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0) refuse(damaged, "its header gives no valid page size");
    if (bytes.size() % page != 0)
        refuse(damaged, std::to_string(bytes.size()) + " bytes is not a whole number of " + std::to_string(page) +
                            "-byte pages (the file was cut short or padded)");
    // The page count in the header is only valid while the two change counters agree.
    if (settled && big_endian(bytes, 24) == big_endian(bytes, 92)) {
        uint64_t pages = big_endian(bytes, 28);
        if (pages != bytes.size() / page)
            refuse(damaged, "its header counts " + std::to_string(pages) + " pages, the file holds " +
                                std::to_string(bytes.size() / page));
    }
}

enum class Verdict { fresh, ours, unmarked };

struct Vetted {
    Verdict verdict = Verdict::fresh;
    bool has_ints = false;
    bool has_strings = false;
};

// Judges the file at `real` on a copy of it (with its journal or write-ahead log), so that
// SQLite may recover the copy as it would the original without a byte of the original, or a
// file beside it, changing.
Vetted vet_file(const std::filesystem::path& real, const std::filesystem::path& shown) {
    std::optional<std::string> db_bytes = read_regular_file(real, shown);
    if (!db_bytes) refuse("preferences store " + in_quotes(shown) + " disappeared while it was being opened");
    std::optional<std::string> journal;
    std::optional<std::string> wal;
    for (auto [suffix, into] : {std::pair{"-journal", &journal}, std::pair{"-wal", &wal}}) {
        std::filesystem::path side = real.string() + suffix;
        struct stat st {};
        if (::lstat(side.c_str(), &st) != 0) continue;
        // Whatever SQLite would make of a non-file there, we would not judge it the same way.
        if (!S_ISREG(st.st_mode))
            refuse("beside preferences store " + in_quotes(shown) + " lies " + in_quotes(shown.string() + suffix) +
                   ", which is not a regular file");
        *into = read_regular_file(side, std::filesystem::path(shown.string() + suffix));
    }
    if (db_bytes->empty() && !journal && !wal) return {};

    ScratchDir scratch;
    const std::filesystem::path copy = scratch.path() / "prefs.sqlite";
    write_whole_file(copy, *db_bytes);
    if (journal) write_whole_file(copy.string() + "-journal", *journal);
    if (wal) write_whole_file(copy.string() + "-wal", *wal);

    const std::string unreadable = "preferences store " + in_quotes(shown) + " is unreadable";
    std::string bytes = *db_bytes;
    if (journal || wal) {
        // SQLite only ever writes whole pages, so even a file with a pending journal or log
        // holds whole pages; recovery would hide a cut-off tail under zeros.
        if (!bytes.empty()) check_shape(bytes, shown, false);
        // Reading rolls back a hot journal or replays the log; the checkpoint writes the result
        // into the copy, which is then judged like a file that was closed cleanly.
        Db db = open_connection(copy, SQLITE_OPEN_READWRITE, shown);
        if (!run_sql(db.get(), "PRAGMA schema_version") || !run_sql(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)"))
            refuse(unreadable, sqlite_words(db.get()));
        db.reset();
        bytes = *read_regular_file(copy, shown);
        if (bytes.empty()) return {};  // recovered to nothing: a store whose creation never finished
    }
    check_shape(bytes, shown, true);

    Db db = open_connection(copy, SQLITE_OPEN_READWRITE, shown);
    std::optional<std::string> verdict = run_sql(db.get(), "PRAGMA integrity_check(1)");
    if (!verdict) refuse(unreadable, sqlite_words(db.get()));
    std::replace(verdict->begin(), verdict->end(), '\n', ' ');  // keep the error to one log line
    if (*verdict != "ok") refuse("preferences store " + in_quotes(shown) + " fails its integrity check", *verdict);

    std::optional<std::string> app_id = run_sql(db.get(), "PRAGMA application_id");
    std::optional<std::string> version = run_sql(db.get(), "PRAGMA user_version");
    if (!app_id || !version) refuse(unreadable, sqlite_words(db.get()));
    const std::string not_ours = "preferences store " + in_quotes(shown) + " is not a save of this game";
    Vetted out;
    if (*app_id == std::to_string(Store::application_id)) {
        if (*version != std::to_string(Store::layout_version))
            refuse(not_ours, "it has layout version " + *version + "; this game reads version " +
                                 std::to_string(Store::layout_version) + " (was it written by a newer game?)");
        out.verdict = Verdict::ours;
    } else if (*app_id == "0" && *version == "0") {
        out.verdict = Verdict::unmarked;  // written before saves were marked, or by someone else
    } else {
        refuse(not_ours, "it belongs to another program (application id " + *app_id + ")");
    }

    Stmt schema = try_prepare(db.get(), "SELECT type, name FROM sqlite_schema");
    if (!schema) refuse(unreadable, sqlite_words(db.get()));
    int rc;
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
        std::string type = column_bytes(schema.get(), 0);
        std::string name = column_bytes(schema.get(), 1);
        if (type == "table" && name == "ints") out.has_ints = true;
        else if (type == "table" && name == "strings") out.has_strings = true;
        else refuse(not_ours, "it holds the " + type + " '" + name + "'");
    }
    if (rc != SQLITE_DONE) refuse(unreadable, sqlite_words(db.get()));
    if (out.verdict == Verdict::ours && !(out.has_ints && out.has_strings))
        refuse("preferences store " + in_quotes(shown) + " is damaged", "a table is missing");
    IntMap ints;
    StringMap strings;
    if (out.has_ints) load_table(db.get(), shown, kSelectInts, kUpsertInt, SQLITE_INTEGER, ints);
    if (out.has_strings) load_table(db.get(), shown, kSelectStrings, kUpsertString, SQLITE_BLOB, strings);
    return out;
}

// [SECTION] creation

// Builds a complete, marked, empty store beside `real` and renames it into place, so a kill at
// any moment leaves either no store or a whole one. `replace` puts it over an empty file.
// Returns false when another copy of the game created the store first.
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

}  // namespace

// [SECTION] State

struct Store::State {
    std::filesystem::path path;
    IntMap ints;
    StringMap strings;
    Db db;
    // Declared after `db` so they are finalized before it closes.
    Stmt upsert_int;
    Stmt upsert_string;
    Stmt delete_ints;
    Stmt delete_strings;
    Stmt begin;
    Stmt commit;
    Stmt rollback;
    Stmt mark_id;
    Stmt mark_version;
    // An unmarked file from before saves were marked gets its mark with its first write.
    bool marked = true;

    // The open transaction: what each key held before it, to put the mirror back on failure,
    // so that the mirror only ever holds committed values outside a transaction.
    struct Undo {
        bool is_int;
        std::string key;
        std::optional<int32_t> int_before;
        std::optional<std::string> string_before;
    };
    bool in_transaction = false;
    bool marking = false;
    std::vector<Undo> undo;
    int batch_depth = 0;
    std::string action;  // the outermost batch's, for the failure message

    // Binds and steps to completion; false on any failure. The statement is always reset.
    template <typename Bind>
    bool run(sqlite3_stmt* stmt, Bind&& bind) {
        StepGuard guard(stmt);
        return bind(stmt) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
    }
    bool run(sqlite3_stmt* stmt) {
        return run(stmt, [](sqlite3_stmt*) { return SQLITE_OK; });
    }

    // "Coins = 3500, GymName = "Iron"": the values that the failed transaction would have saved.
    std::string pending() const {
        std::string out;
        std::map<std::pair<std::string, bool>, bool> seen;
        for (const Undo& u : undo) {
            if (!seen.emplace(std::pair{u.key, u.is_int}, true).second) continue;
            if (!out.empty()) out += ", ";
            if (u.is_int) {
                auto it = ints.find(u.key);
                out += u.key + " = " + (it == ints.end() ? "0" : std::to_string(it->second));
            } else {
                auto it = strings.find(u.key);
                std::string value = it == strings.end() ? "" : it->second;
                // A message line, not a dump: long values are cut.
                if (value.size() > 40) value = value.substr(0, 40) + "... (" + std::to_string(value.size()) + " bytes)";
                out += u.key + " = \"" + value + "\"";
            }
        }
        return out.empty() ? "nothing" : out;
    }

    // Rolls the transaction back and puts the mirror back; returns what was lost, in words.
    std::string abort() {
        std::string why = sqlite_words(db.get());
        std::string lost = action.empty() ? pending() : action + " (" + pending() + ")";
        if (!sqlite3_get_autocommit(db.get())) {
            StepGuard guard(rollback.get());
            sqlite3_step(rollback.get());
        }
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->is_int) {
                if (it->int_before) ints.insert_or_assign(it->key, *it->int_before);
                else ints.erase(it->key);
            } else {
                if (it->string_before) strings.insert_or_assign(it->key, *it->string_before);
                else strings.erase(it->key);
            }
        }
        undo.clear();
        in_transaction = false;
        if (marking) marked = false, marking = false;
        return "cannot save to preferences store " + in_quotes(path) + ": " + why + ". Not saved: " + lost +
               ". Everything saved before it is kept in the file.";
    }
    [[noreturn]] void abort_and_throw() { throw StoreError(abort()); }

    void begin_transaction() {
        if (in_transaction) return;
        if (!run(begin.get())) abort_and_throw();
        in_transaction = true;
        if (!marked) {
            marking = true;
            marked = true;
            if (!run(mark_id.get()) || !run(mark_version.get())) abort_and_throw();
        }
    }

    void finish_transaction() {
        if (!in_transaction) return;
        if (!run(commit.get())) abort_and_throw();
        in_transaction = false;
        marking = false;
        undo.clear();
    }

    void end_of_write() {
        if (batch_depth == 0) finish_transaction();
    }

    template <typename Map, typename Value>
    void write(Map& map, bool is_int, sqlite3_stmt* upsert, const std::string& key, const Value& value) {
        auto it = map.find(key);
        if (it != map.end() && it->second == value) return;  // no change, no sync
        begin_transaction();
        Undo u{is_int, key, {}, {}};
        if constexpr (std::is_same_v<Value, int32_t>) {
            if (it != map.end()) u.int_before = it->second;
        } else {
            if (it != map.end()) u.string_before = it->second;
        }
        undo.push_back(std::move(u));
        map.insert_or_assign(key, value);
        bool ok = run(upsert, [&](sqlite3_stmt* stmt) {
            int rc = bind_bytes(stmt, 1, key);
            if (rc != SQLITE_OK) return rc;
            if constexpr (std::is_same_v<Value, int32_t>) return sqlite3_bind_int(stmt, 2, value);
            else return bind_bytes(stmt, 2, value);
        });
        if (!ok) abort_and_throw();
        end_of_write();
    }
};

// [SECTION] Store

Store::Store(std::unique_ptr<State> state) : state_(std::move(state)) {}

Store::~Store() = default;

std::unique_ptr<Store> Store::open(const std::filesystem::path& path) {
    auto state = std::make_unique<State>();
    state->path = path;
    const bool in_memory = path == ":memory:";

    // The file SQLite will work on: a symlink is followed to its target, so that a new store
    // replaces the target, not the link.
    std::filesystem::path real = path;
    Vetted vetted;
    vetted.verdict = Verdict::ours;
    bool fresh = false;
    while (!in_memory) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            const int err = errno;
            struct stat link {};
            if (err == ENOENT && ::lstat(path.c_str(), &link) == 0)
                refuse("preferences store " + in_quotes(path) + " is a symbolic link to a file that does not exist");
            if (err != ENOENT) refuse("cannot look at preferences store " + in_quotes(path), errno_words(err));
            real = path;
            if (!create_store(real, path, false)) continue;  // another copy of the game was first
            fresh = true;
            break;
        }
        if (S_ISDIR(st.st_mode)) refuse("preferences store " + in_quotes(path) + " is a folder, not a file");
        if (!S_ISREG(st.st_mode))
            refuse("preferences store " + in_quotes(path) + " is not a regular file (a pipe, socket or device)");
        std::error_code ec;
        real = std::filesystem::canonical(path, ec);
        if (ec) refuse("cannot look at preferences store " + in_quotes(path), ec.message());
        vetted = vet_file(real, path);
        if (vetted.verdict == Verdict::fresh) {
            if (!create_store(real, path, true)) continue;
            fresh = true;
        }
        break;
    }
    if (!in_memory && !fresh) require_writable_folder(real, path, true);

    state->db = in_memory ? open_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path)
                          : open_connection(real, SQLITE_OPEN_READWRITE, path);
    sqlite3* db = state->db.get();
    // SQLite quietly falls back to read-only on a write-protected file; every write would then
    // fail later, far from the cause.
    if (sqlite3_db_readonly(db, "main") == 1)
        refuse("preferences store " + in_quotes(path) + " is read-only; the game cannot save to it");
    // Another copy of the game holding the lock should delay a write, not fail it.
    sqlite3_busy_timeout(db, 5000);

    const std::string setup_failed = "cannot set up preferences store " + in_quotes(path);
    auto run_setup = [&](const char* sql) -> std::string {
        std::optional<std::string> out = run_sql(db, sql);
        if (!out) throw StoreError(setup_failed + ": " + sqlite_words(db));
        return *out;
    };
    // FULL before WAL, so even the header write that switches the journal mode is synced.
    run_setup("PRAGMA synchronous = FULL");
    // The durability promise rests on WAL; a filesystem that cannot do it must not pass unnoticed.
    if (std::string mode = run_setup("PRAGMA journal_mode = WAL"); mode != "wal" && !in_memory)
        throw StoreError(setup_failed + ": journal mode is '" + mode + "', not 'wal'");
    if (!fresh && !(vetted.has_ints && vetted.has_strings)) {
        // A memory store, or an unmarked file whose first run was cut short before both tables
        // existed: it holds nothing yet, so finishing and marking it now loses nothing.
        for (const char* sql : {"BEGIN", kCreateInts, kCreateStrings, kMarkId, kMarkVersion, "COMMIT"}) run_setup(sql);
    } else {
        state->marked = fresh || vetted.verdict == Verdict::ours;
    }

    auto prepare = [&](Stmt& into, const char* sql) {
        into = try_prepare(db, sql);
        if (!into) throw StoreError(setup_failed + ": " + sqlite_words(db));
    };
    prepare(state->upsert_int, kUpsertInt);
    prepare(state->upsert_string, kUpsertString);
    prepare(state->delete_ints, kDeleteInts);
    prepare(state->delete_strings, kDeleteStrings);
    prepare(state->begin, "BEGIN IMMEDIATE");
    prepare(state->commit, "COMMIT");
    prepare(state->rollback, "ROLLBACK");
    prepare(state->mark_id, kMarkId);
    prepare(state->mark_version, kMarkVersion);

    // The mirror comes from the file as opened in place (recovered by SQLite, as the copy was).
    load_table(db, path, kSelectInts, kUpsertInt, SQLITE_INTEGER, state->ints);
    load_table(db, path, kSelectStrings, kUpsertString, SQLITE_BLOB, state->strings);
    return std::unique_ptr<Store>(new Store(std::move(state)));
}

int32_t Store::read_int(std::string_view key) const {
    auto it = state_->ints.find(key);
    return it == state_->ints.end() ? 0 : it->second;
}

void Store::write_int(const std::string& key, int32_t value) {
    state_->write(state_->ints, true, state_->upsert_int.get(), key, value);
}

std::string Store::read_string(const std::string& key) const {
    auto it = state_->strings.find(key);
    return it == state_->strings.end() ? std::string() : it->second;
}

void Store::write_string(const std::string& key, const std::string& value) {
    state_->write(state_->strings, false, state_->upsert_string.get(), key, value);
}

void Store::clear() {
    State& s = *state_;
    if (s.ints.empty() && s.strings.empty()) return;
    // One transaction, so a failure halfway never leaves the ints gone and the strings kept.
    s.begin_transaction();
    for (auto& [key, value] : s.ints) s.undo.push_back({true, key, value, {}});
    for (auto& [key, value] : s.strings) s.undo.push_back({false, key, {}, value});
    s.ints.clear();
    s.strings.clear();
    if (!s.run(s.delete_ints.get()) || !s.run(s.delete_strings.get())) s.abort_and_throw();
    s.end_of_write();
}

Store::Batch::Batch(Store& store, std::string action) : store_(store) {
    if (store_.state_->batch_depth++ == 0) store_.state_->action = std::move(action);
}

Store::Batch::~Batch() {
    State& s = *store_.state_;
    // Dying uncommitted means the action did not finish: none of it may reach the file.
    if (--s.batch_depth == 0 && !done_ && s.in_transaction) s.abort();
}

void Store::Batch::commit() {
    done_ = true;
    if (store_.state_->batch_depth == 1) store_.state_->finish_transaction();
}

std::vector<Store::Entry> Store::entries() const {
    std::vector<Entry> out;
    out.reserve(state_->ints.size() + state_->strings.size());
    auto i = state_->ints.begin();
    auto s = state_->strings.begin();
    // Both maps are sorted bytewise; merge them, an int first when the keys tie.
    while (i != state_->ints.end() || s != state_->strings.end()) {
        if (s == state_->strings.end() || (i != state_->ints.end() && i->first <= s->first)) {
            out.push_back({i->first, true, i->second, {}});
            ++i;
        } else {
            out.push_back({s->first, false, 0, s->second});
            ++s;
        }
    }
    return out;
}

const std::filesystem::path& Store::path() const { return state_->path; }

}  // namespace ih
