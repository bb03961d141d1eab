#pragma once
// The open store behind Store: its mirror of the file, its prepared statements and the
// transaction of the moment, with what each write replaced so a failure can put it back.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/prefs/StepGuard.h"
#include "platform/prefs/Store.h"
#include "platform/prefs/StoreSql.h"

namespace ih {

struct Store::State {
    std::filesystem::path path;
    prefs::IntMap ints;
    prefs::StringMap strings;
    prefs::Db db;
    // Declared after `db` so they are finalized before it closes.
    prefs::Stmt upsert_int;
    prefs::Stmt upsert_string;
    prefs::Stmt delete_ints;
    prefs::Stmt delete_strings;
    prefs::Stmt begin;
    prefs::Stmt commit;
    prefs::Stmt rollback;

    // The open transaction: what each key held before it, to put the mirror back on failure,
    // so that the mirror only ever holds committed values outside a transaction.
    struct Undo {
        bool is_int;
        std::string key;
        std::optional<int32_t> int_before;
        std::optional<std::string> string_before;
    };
    bool in_transaction = false;
    std::function<void()> committed;  // Store::on_commit
    std::vector<Undo> undo;
    int batch_depth = 0;
    std::string action;  // the outermost batch's, for the failure message

    // Binds and steps to completion; false on any failure. The statement is always reset.
    template <typename Bind>
    bool run(sqlite3_stmt* stmt, Bind&& bind) {
        prefs::StepGuard guard(stmt);
        return bind(stmt) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
    }
    bool run(sqlite3_stmt* stmt) {
        return run(stmt, [](sqlite3_stmt*) { return SQLITE_OK; });
    }

    // "Coins = 3500, GymName = "Iron"": the values that the failed transaction would have saved.
    std::string pending() const;

    // Rolls the transaction back and puts the mirror back; returns what was lost, in words.
    std::string abort();
    [[noreturn]] void abort_and_throw() { throw StoreError(abort()); }

    void begin_transaction();
    void finish_transaction();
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
        if (!run(upsert, [&](sqlite3_stmt* stmt) { return prefs::bind_row(stmt, key, value); })) abort_and_throw();
        end_of_write();
    }
};

}  // namespace ih
