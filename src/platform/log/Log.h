#pragma once
// The game's log: two levels, exact texts. Sinks see every line; each filters for itself.
// Lives as long as the Engine that owns it. Safe to write from a worker thread (the analytics
// readiness check completes on one): lines are handed to the sinks one at a time.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ih {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* to_string(LogLevel level);

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // The line is `text` followed by `more`, put together in a buffer the log keeps, so a line
    // written every frame (the look ray's) allocates nothing once the buffer is large enough.
    void info(std::string_view text, std::string_view more = {}) { write(LogLevel::Info, text, more); }
    void error(std::string_view text, std::string_view more = {}) { write(LogLevel::Error, text, more); }
    void write(LogLevel level, std::string_view text, std::string_view more = {});

    // Returns an id for remove_sink; sinks are called in the order they were added.
    int add_sink(Sink sink);
    void remove_sink(int id);

private:
    friend class LogCapture;
    struct Entry {
        int id;
        std::shared_ptr<Sink> sink;  // shared, not copied, while a line goes round
    };
    std::vector<Entry> sinks_;
    int next_id_ = 1;
    LogLine line_{LogLevel::Info, {}};
    int depth_ = 0;  // a sink that logs gets a line of its own
    // Recursive: a sink may itself log.
    mutable std::recursive_mutex mutex_;
};

// The text as one line: control characters (C0, DEL, C1), backslashes and bytes that are not
// UTF-8 become backslash escapes (\n, \t, \\, \x1b, \u0085), so text from outside - an
// address, a name, a file - can neither end a line early nor forge one. The sinks that write
// lines out use it; lines in memory keep their exact text.
std::string one_line(std::string_view text);
// The same, appended to `out`.
void append_one_line(std::string& out, std::string_view text);
// One line for a person at a terminal: the first `most` bytes of `text` as one_line, then, when
// there was more, how long it was, so a huge word from a file cannot flood the screen.
std::string one_short_line(std::string_view text, std::size_t most = 300);

// Console sink: lines at or above `min_level` go to standard error; `quiet` drops everything.
Log::Sink console_sink(LogLevel min_level, bool quiet = false);

// Capture sink for tests and scenarios: the lines kept in memory, all of them or, with a limit,
// the newest `limit` (older ones are dropped). Lines are numbered from 0 in the order they
// came, dropped ones included, so a number stays good while older lines go.
class LogCapture {
public:
    static constexpr std::size_t unlimited = static_cast<std::size_t>(-1);
    explicit LogCapture(Log& log, std::size_t limit = unlimited);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Copies: a worker thread may add a line meanwhile. lines_from gives the kept lines
    // numbered `first` and on.
    std::vector<LogLine> lines() const;
    std::vector<LogLine> lines_from(std::size_t first) const;
    // Lines seen so far (the number the next one gets), and the number of the oldest kept.
    std::size_t size() const;
    std::size_t first_kept() const;
    // Drops the lines numbered below `first`; they can no longer be looked at.
    void forget_before(std::size_t first);
    void clear();
    bool contains(LogLevel level, const std::string& text) const;

private:
    Log& log_;
    int id_;
    std::size_t limit_;
    std::deque<LogLine> lines_;
    std::size_t dropped_ = 0;
};

}  // namespace ih
