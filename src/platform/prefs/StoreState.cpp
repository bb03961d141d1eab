/*
 * Keeps the in-memory maps and the SQLite transaction in step. A write calls begin_transaction,
 * records the old value in `undo` and changes the map; finish_transaction commits and drops that
 * record. If a statement fails, abort takes both sides back and words the error.
 */
#include "platform/prefs/StoreState.h"

#include <map>
#include <utility>

namespace ih {

using namespace prefs;

std::string Store::State::pending() const {
    std::string out;
    std::map<std::pair<std::string, bool>, bool> seen;
    for (const Undo& u : undo) {
        // A key written twice is listed once, with its latest value; an int and a string under one
        // key count separately.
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

std::string Store::State::abort() {
    // The error and the pending values are read first, because the rollback and the undo below
    // replace them.
    std::string why = sqlite_words(db.get());
    std::string lost = action.empty() ? pending() : action + " (" + pending() + ")";
    // Some errors make SQLite roll back by itself; autocommit is then on again and there is
    // nothing left to roll back.
    if (!sqlite3_get_autocommit(db.get())) {
        StepGuard guard(rollback.get());
        sqlite3_step(rollback.get());
    }
    // Newest first, so the oldest value wins: after 1 -> 2 -> 3 the map goes back to 2, then 1.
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
    return "cannot save to preferences store " + in_quotes(path) + ": " + why + ". Not saved: " + lost +
           ". Everything saved before it is kept in the file.";
}

void Store::State::begin_transaction() {
    if (in_transaction) return;
    if (!run(begin.get())) abort_and_throw();
    in_transaction = true;
}

void Store::State::finish_transaction() {
    if (!in_transaction) return;
    if (!run(commit.get())) abort_and_throw();
    in_transaction = false;
    undo.clear();
    // Runs last, so a write made by the hook starts a transaction of its own.
    if (committed) committed();
}

}  // namespace ih
