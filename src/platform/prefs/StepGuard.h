#pragma once
#include <sqlite3.h>

namespace ih::prefs {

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

}  // namespace ih::prefs
