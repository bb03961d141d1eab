#include "platform/prefs/Store.h"

// The store's pieces: StoreSql (SQLite handles, statements, error words), StoreFiles (the
// files around it), Vetting (judging an existing file on a private copy), Creation (a new
// store, built beside its final name and renamed into place) and StoreState (the open store:
// mirror, statements, the transaction of the moment). This file: open, reads, writes, batches.

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/prefs/Creation.h"
#include "platform/prefs/StoreFiles.h"
#include "platform/prefs/StoreSql.h"
#include "platform/prefs/StoreState.h"
#include "platform/prefs/Vetting.h"

namespace ih {

using namespace prefs;

Store::Store(std::unique_ptr<State> state) : state_(std::move(state)) {}

Store::~Store() = default;

// The file SQLite will work on, what vetting found in it, and whether it was made just now. A
// symlink is followed to its target, so that a new store replaces the target, not the link.
struct Located {
    std::filesystem::path real;
    Vetted vetted;
    bool fresh = false;
};

static Located locate(const std::filesystem::path& path) {
    Located at{path, {}, false};
    at.vetted.verdict = Verdict::ours;
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            const int err = errno;
            struct stat link {};
            if (err == ENOENT && ::lstat(path.c_str(), &link) == 0)
                refuse("preferences store " + in_quotes(path) + " is a symbolic link to a file that does not exist");
            if (err != ENOENT) refuse("cannot look at preferences store " + in_quotes(path), errno_words(err));
            at.real = path;
            if (!create_store(at.real, path, false)) continue;  // another copy of the game was first
            at.fresh = true;
            return at;
        }
        if (S_ISDIR(st.st_mode)) refuse("preferences store " + in_quotes(path) + " is a folder, not a file");
        if (!S_ISREG(st.st_mode))
            refuse("preferences store " + in_quotes(path) + " is not a regular file (a pipe, socket or device)");
        std::error_code ec;
        at.real = std::filesystem::canonical(path, ec);
        if (ec) refuse("cannot look at preferences store " + in_quotes(path), ec.message());
        at.vetted = vet_file(at.real, path);
        if (at.vetted.verdict == Verdict::fresh) {
            if (!create_store(at.real, path, true)) continue;
            at.fresh = true;
        }
        return at;
    }
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& path) {
    auto state = std::make_unique<State>();
    state->path = path;
    const bool in_memory = path == ":memory:";

    std::filesystem::path real = path;
    Vetted vetted;
    vetted.verdict = Verdict::ours;
    bool fresh = false;
    if (!in_memory) {
        Located at = locate(path);
        real = at.real;
        vetted = at.vetted;
        fresh = at.fresh;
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
    bool current = fresh || (vetted.verdict == Verdict::ours && vetted.summed);
    if (!fresh && !(vetted.has_ints && vetted.has_strings)) {
        // A memory store, or an unmarked file whose first run was cut short before both tables
        // existed: it holds nothing yet, so finishing and marking it now loses nothing.
        for (const char* sql : {"BEGIN", kCreateInts, kCreateStrings, kMarkId, kMarkVersion, "COMMIT"}) run_setup(sql);
        current = true;
    }

    // The mirror comes from the file as opened in place (recovered by SQLite, as the copy was).
    const bool int_sums = has_sums(db, "ints"), string_sums = has_sums(db, "strings");
    load_table(db, path, "ints", int_sums, state->ints);
    load_table(db, path, "strings", string_sums, state->strings);

    auto prepare = [&](Stmt& into, const char* sql) {
        into = try_prepare(db, sql);
        if (!into) throw StoreError(setup_failed + ": " + sqlite_words(db));
    };
    if (!current || !int_sums || !string_sums) {
        // A save from before values carried checksums, or before saves were marked: it gains
        // both now, in one commit, so it is never half brought up to date.
        run_setup("BEGIN");
        if (!int_sums) run_setup(kAddIntSums);
        if (!string_sums) run_setup(kAddStringSums);
        prepare(state->upsert_int, kUpsertInt);
        prepare(state->upsert_string, kUpsertString);
        for (const auto& row : state->ints)
            if (!state->run(state->upsert_int.get(), [&](sqlite3_stmt* st) { return bind_row(st, row.first, row.second); }))
                throw StoreError(setup_failed + ": " + sqlite_words(db));
        for (const auto& row : state->strings)
            if (!state->run(state->upsert_string.get(), [&](sqlite3_stmt* st) { return bind_row(st, row.first, row.second); }))
                throw StoreError(setup_failed + ": " + sqlite_words(db));
        for (const char* sql : {kMarkId, kMarkVersion, "COMMIT"}) run_setup(sql);
    }
    prepare(state->upsert_int, kUpsertInt);
    prepare(state->upsert_string, kUpsertString);
    prepare(state->delete_ints, kDeleteInts);
    prepare(state->delete_strings, kDeleteStrings);
    prepare(state->begin, "BEGIN IMMEDIATE");
    prepare(state->commit, "COMMIT");
    prepare(state->rollback, "ROLLBACK");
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
    if (--s.batch_depth != 0) return;
    // Dying uncommitted means the action did not finish: none of it may reach the file.
    if (!done_ && s.in_transaction) s.abort();
    // A later write is another action: a failure must not be told as this one's.
    s.action.clear();
}

void Store::Batch::commit() {
    done_ = true;
    if (store_.state_->batch_depth == 1) store_.state_->finish_transaction();
}

void Store::on_commit(std::function<void()> hook) { state_->committed = std::move(hook); }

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
