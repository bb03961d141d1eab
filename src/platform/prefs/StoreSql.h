#pragma once
// The store's SQLite plumbing: owned handles, its fixed statements, the words its errors are
// given in and the loading of its two tables. Messages name the file as the player gave it
// (`shown`), not the link target SQLite works on.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/Store.h"

namespace ih::prefs {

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

// STRICT BLOB columns: keys and values are raw bytes, never reinterpreted as text. `sum` holds
// row_sum of the row, so a flipped bit in a key or value is seen as damage, not read as another
// save (SQLite's own checks do not look inside a record). Saves of layout 1 have no sums; they
// gain them when they are opened.
constexpr const char* kCreateInts =
    "CREATE TABLE IF NOT EXISTS ints(key BLOB PRIMARY KEY NOT NULL, value INTEGER NOT NULL, sum INTEGER NOT NULL) "
    "STRICT, WITHOUT ROWID";
constexpr const char* kCreateStrings =
    "CREATE TABLE IF NOT EXISTS strings(key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL, sum INTEGER NOT NULL) "
    "STRICT, WITHOUT ROWID";
constexpr const char* kAddIntSums = "ALTER TABLE ints ADD COLUMN sum INTEGER NOT NULL DEFAULT 0";
constexpr const char* kAddStringSums = "ALTER TABLE strings ADD COLUMN sum INTEGER NOT NULL DEFAULT 0";
constexpr const char* kUpsertInt =
    "INSERT INTO ints(key, value, sum) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value, sum = excluded.sum";
constexpr const char* kUpsertString =
    "INSERT INTO strings(key, value, sum) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value, sum = excluded.sum";
constexpr const char* kDeleteInts = "DELETE FROM ints";
constexpr const char* kDeleteStrings = "DELETE FROM strings";
// Pragmas take no parameters; the numbers are fixed, so these are still fixed statements.
constexpr const char* kMarkId = "PRAGMA application_id = 1232236398";  // Store::application_id
constexpr const char* kMarkVersion = "PRAGMA user_version = 2";         // Store::layout_version
static_assert(Store::application_id == 1232236398 && Store::layout_version == 2);
// The layout before rows carried sums: still read, and brought up to date when opened.
constexpr int32_t kUnsummedLayout = 1;

std::string in_quotes(const std::filesystem::path& path);

// Plain words for the failures a player can do something about.
std::string errno_words(int err);
// The error left on `db`, said as a full or read-only disk where that is the cause.
std::string sqlite_words(sqlite3* db);

// Throws the StoreError for a file the store will not open: nothing in or beside it changed.
[[noreturn]] void refuse(const std::string& what, const std::string& detail = "");

Db open_connection(const std::filesystem::path& path, int flags, const std::filesystem::path& shown);

// Returns null with the error left on `db`, so each caller can word its own message.
Stmt try_prepare(sqlite3* db, const char* sql);

int bind_bytes(sqlite3_stmt* stmt, int index, const std::string& bytes);
std::string column_bytes(sqlite3_stmt* stmt, int index);

// Runs one statement to its end; the first column of its first row, or "" for none.
// Null when it failed, with the error left on `db`.
std::optional<std::string> run_sql(sqlite3* db, const char* sql);

// A row's checksum over its kind, key and value.
int64_t row_sum(const std::string& key, int32_t value);
int64_t row_sum(const std::string& key, const std::string& value);
// Binds key, value and sum to an upsert (kUpsertInt, kUpsertString).
int bind_row(sqlite3_stmt* upsert, const std::string& key, int32_t value);
int bind_row(sqlite3_stmt* upsert, const std::string& key, const std::string& value);

// Whether `table` has its sum column yet.
bool has_sums(sqlite3* db, const char* table);

// Loads one of our tables (IntMap from SQLITE_INTEGER values, StringMap from SQLITE_BLOB), or
// rejects it: a table by that name that is not ours (wrong columns, no unique key, odd values)
// is refused, not patched. `summed`: every row must match its sum, or the save is damaged.
template <typename Map>
void load_table(sqlite3* db, const std::filesystem::path& shown, const char* table, bool summed, Map& into);

}  // namespace ih::prefs
