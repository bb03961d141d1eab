#include "platform/prefs/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <system_error>
#include <type_traits>

namespace ih {

namespace {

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

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

[[noreturn]] void fail(const std::string& what, const std::string& detail) {
    throw StoreError(detail.empty() ? what : what + ": " + detail);
}

Db open_connection(const std::filesystem::path& path, int flags) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);  // a failed open still hands back a handle that must be closed
    if (rc != SQLITE_OK)
        fail("cannot open preferences store " + quoted(path), raw ? sqlite3_errmsg(raw) : "out of memory");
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

// Loads one of our tables, or rejects it before anything is written to the file: a table by
// that name that is not ours (wrong columns, no unique key, odd values) is refused, not patched.
template <typename Map>
void load_table(sqlite3* db, const std::filesystem::path& path, const char* select_sql,
                const char* upsert_sql, int value_type, Map& into) {
    const std::string not_ours = "preferences store " + quoted(path) + " holds an unexpected table";
    // Preparing the write never writes; it proves the table will take our upserts later.
    if (!try_prepare(db, upsert_sql)) fail(not_ours, sqlite3_errmsg(db));
    Stmt select = try_prepare(db, select_sql);
    if (!select) fail(not_ours, sqlite3_errmsg(db));
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(select.get(), 0) != SQLITE_BLOB ||
            sqlite3_column_type(select.get(), 1) != value_type)
            fail(not_ours, "a row has the wrong type");
        std::string key = column_bytes(select.get(), 0);
        if constexpr (std::is_same_v<typename Map::mapped_type, int32_t>) {
            sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
            if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
                fail(not_ours, "a value does not fit in 32 bits");
            into.emplace(std::move(key), static_cast<int32_t>(value));
        } else {
            into.emplace(std::move(key), column_bytes(select.get(), 1));
        }
    }
    if (rc != SQLITE_DONE) fail("cannot read preferences store " + quoted(path), sqlite3_errmsg(db));
}

// Everything that could reject the file runs here, on a read-only connection that is told not
// to checkpoint, so a bad file is refused without a single byte of it changing.
void vet_file(const std::filesystem::path& path, IntMap& ints, StringMap& strings) {
    Db db = open_connection(path, SQLITE_OPEN_READONLY);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    const std::string unreadable = "preferences store " + quoted(path) + " is unreadable";
    Stmt check = try_prepare(db.get(), "PRAGMA integrity_check(1)");
    if (!check) fail(unreadable, sqlite3_errmsg(db.get()));
    int rc = sqlite3_step(check.get());
    if (rc == SQLITE_ROW) {
        std::string verdict = column_bytes(check.get(), 0);
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // keep the error to one log line
        if (verdict != "ok") fail("preferences store " + quoted(path) + " fails its integrity check", verdict);
    } else if (rc != SQLITE_DONE) {
        fail(unreadable, sqlite3_errmsg(db.get()));
    }

    Stmt tables = try_prepare(db.get(), "SELECT name FROM sqlite_schema WHERE name IN ('ints', 'strings')");
    if (!tables) fail(unreadable, sqlite3_errmsg(db.get()));
    bool has_ints = false;
    bool has_strings = false;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
        std::string name = column_bytes(tables.get(), 0);
        has_ints = has_ints || name == "ints";
        has_strings = has_strings || name == "strings";
    }
    if (rc != SQLITE_DONE) fail(unreadable, sqlite3_errmsg(db.get()));
    if (has_ints) load_table(db.get(), path, kSelectInts, kUpsertInt, SQLITE_INTEGER, ints);
    if (has_strings) load_table(db.get(), path, kSelectStrings, kUpsertString, SQLITE_BLOB, strings);
}

// Syncing a file's contents does not make its directory entry durable; without this a power cut
// right after the first run could lose the brand-new store file and every write in it.
// Best effort: some filesystems refuse to sync a directory, and the data is synced regardless.
void sync_parent_directory(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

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

    [[noreturn]] void write_failed() const {
        fail("cannot write to preferences store " + quoted(path), sqlite3_errmsg(db.get()));
    }

    // Binds, steps to completion and throws on any failure; the statement is always reset.
    template <typename Bind>
    void run(sqlite3_stmt* stmt, Bind&& bind) {
        StepGuard guard(stmt);
        if (bind(stmt) != SQLITE_OK) write_failed();
        if (sqlite3_step(stmt) != SQLITE_DONE) write_failed();
    }
    void run(sqlite3_stmt* stmt) {
        run(stmt, [](sqlite3_stmt*) { return SQLITE_OK; });
    }
};

Store::Store(std::unique_ptr<State> state) : state_(std::move(state)) {}

Store::~Store() = default;

std::unique_ptr<Store> Store::open(const std::filesystem::path& path) {
    auto state = std::make_unique<State>();
    state->path = path;

    std::error_code ec;
    // ":memory:" is a store that lives only as long as the object (tests, runs without a data dir).
    const bool in_memory = path == ":memory:";
    // If the file cannot even be looked at, let the read-only check produce the error.
    bool existed = !in_memory && (std::filesystem::exists(path, ec) || ec);
    if (existed) vet_file(path, state->ints, state->strings);

    state->db = open_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = state->db.get();
    const std::string setup_failed = "cannot set up preferences store " + quoted(path);
    // SQLite quietly falls back to read-only on a write-protected file; every write would then
    // fail later, far from the cause.
    if (sqlite3_db_readonly(db, "main") == 1) fail("preferences store " + quoted(path) + " is read-only", "");
    // Another copy of the game holding the lock should delay a write, not fail it.
    sqlite3_busy_timeout(db, 5000);

    auto run_setup = [&](const char* sql) -> std::string {
        Stmt stmt = try_prepare(db, sql);
        if (!stmt) fail(setup_failed, sqlite3_errmsg(db));
        int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW) return column_bytes(stmt.get(), 0);
        if (rc != SQLITE_DONE) fail(setup_failed, sqlite3_errmsg(db));
        return {};
    };
    // FULL before WAL, so even the header write that switches the journal mode is synced.
    run_setup("PRAGMA synchronous = FULL");
    // The durability promise rests on WAL; a filesystem that cannot do it must not pass unnoticed.
    if (std::string mode = run_setup("PRAGMA journal_mode = WAL"); mode != "wal" && !in_memory)
        fail(setup_failed, "journal mode is '" + mode + "', not 'wal'");
    run_setup(kCreateInts);
    run_setup(kCreateStrings);
    if (!existed && !in_memory) sync_parent_directory(path);

    auto prepare = [&](Stmt& into, const char* sql) {
        into = try_prepare(db, sql);
        if (!into) fail(setup_failed, sqlite3_errmsg(db));
    };
    prepare(state->upsert_int, kUpsertInt);
    prepare(state->upsert_string, kUpsertString);
    prepare(state->delete_ints, kDeleteInts);
    prepare(state->delete_strings, kDeleteStrings);
    prepare(state->begin, "BEGIN IMMEDIATE");
    prepare(state->commit, "COMMIT");
    prepare(state->rollback, "ROLLBACK");

    return std::unique_ptr<Store>(new Store(std::move(state)));
}

int32_t Store::read_int(const std::string& key) const {
    auto it = state_->ints.find(key);
    return it == state_->ints.end() ? 0 : it->second;
}

void Store::write_int(const std::string& key, int32_t value) {
    auto it = state_->ints.find(key);
    // The mirror only ever holds committed values, so an unchanged value needs no sync.
    if (it != state_->ints.end() && it->second == value) return;
    state_->run(state_->upsert_int.get(), [&](sqlite3_stmt* stmt) {
        int rc = bind_bytes(stmt, 1, key);
        return rc == SQLITE_OK ? sqlite3_bind_int(stmt, 2, value) : rc;
    });
    state_->ints.insert_or_assign(key, value);
}

std::string Store::read_string(const std::string& key) const {
    auto it = state_->strings.find(key);
    return it == state_->strings.end() ? std::string() : it->second;
}

void Store::write_string(const std::string& key, const std::string& value) {
    auto it = state_->strings.find(key);
    if (it != state_->strings.end() && it->second == value) return;
    state_->run(state_->upsert_string.get(), [&](sqlite3_stmt* stmt) {
        int rc = bind_bytes(stmt, 1, key);
        return rc == SQLITE_OK ? bind_bytes(stmt, 2, value) : rc;
    });
    state_->strings.insert_or_assign(key, value);
}

void Store::clear() {
    State& s = *state_;
    // One transaction, so a failure halfway never leaves the ints gone and the strings kept.
    s.run(s.begin.get());
    try {
        s.run(s.delete_ints.get());
        s.run(s.delete_strings.get());
        s.run(s.commit.get());
    } catch (const StoreError&) {
        // A failed COMMIT may have rolled back already; a second ROLLBACK would only add noise.
        if (!sqlite3_get_autocommit(s.db.get())) {
            StepGuard guard(s.rollback.get());
            sqlite3_step(s.rollback.get());
        }
        throw;
    }
    s.ints.clear();
    s.strings.clear();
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
