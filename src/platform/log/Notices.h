#pragma once
// What the player must be told about this machine rather than about the game: a side file the
// game cannot use, a log stopped on a full disk. Each text is said once: as an error line on the
// log (the console shows it) and kept for the window to show. Safe from any thread.
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ih {

class Log;

class Notices {
public:
    explicit Notices(Log& log) : log_(log) {}
    void say(const std::string& text);
    // The texts said since the last call, oldest first.
    std::vector<std::string> take_new();
    // Every text said so far, oldest first (for a sink added late, such as the log file).
    std::vector<std::string> all_said();

private:
    Log& log_;
    std::mutex mutex_;
    std::set<std::string> said_;
    std::vector<std::string> in_order_;
    std::vector<std::string> new_;
};

}  // namespace ih
