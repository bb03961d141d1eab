#include "platform/prefs/Vetting.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/prefs/ScratchDir.h"
#include "platform/prefs/StoreFiles.h"
#include "platform/prefs/StoreSql.h"

namespace ih::prefs {

namespace {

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

}  // namespace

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
        if (*version != std::to_string(Store::layout_version) && *version != std::to_string(kUnsummedLayout))
            refuse(not_ours, "it has layout version " + *version + "; this game reads version " +
                                 std::to_string(Store::layout_version) + " (was it written by a newer game?)");
        out.verdict = Verdict::ours;
        out.summed = *version == std::to_string(Store::layout_version);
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
    if (out.has_ints) load_table(db.get(), shown, "ints", out.summed, ints);
    if (out.has_strings) load_table(db.get(), shown, "strings", out.summed, strings);
    return out;
}

}  // namespace ih::prefs
