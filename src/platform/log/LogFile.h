#pragma once
// The log file: every line with a UTC timestamp and level, flushed as it comes so a crash loses
// none. A line that comes again and again (the look ray's, every frame) is written once, then
// "last line repeated N times" when another line comes. Past `file_bytes` the file becomes
// NAME.1 and a new one starts, so the log never holds more than two files. It never takes the
// room a save needs: when the disk keeps less than `keep_free` bytes free, or a write fails,
// the log stops and `trouble` is told once why. A file that is not a plain one (a FIFO, a
// folder, a dangling link) is never waited on or written: the game plays on without a log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/SideFile.h"
#include "platform/log/Log.h"

namespace ih {

class LogFile {
public:
    struct Budget {
        std::uintmax_t file_bytes = 2u << 20;
        std::uintmax_t keep_free = 16u << 20;
    };
    using Trouble = std::function<void(const std::string&)>;

    LogFile(const std::filesystem::path& path, Trouble trouble, Budget budget);
    LogFile(const std::filesystem::path& path, Trouble trouble) : LogFile(path, std::move(trouble), Budget{}) {}
    ~LogFile();  // writes the count of a run still going
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void write(const LogLine& line);
    bool stopped() const { return !file_.is_open(); }

private:
    void stamp(LogLevel level);
    void write_repeats();
    void put();
    void stop(const std::string& why);

    SideFile file_;
    Trouble trouble_;
    Budget budget_;
    std::uintmax_t size_ = 0;
    std::uintmax_t unchecked_ = 0;  // bytes written since the disk's free room was last looked at
    bool have_last_ = false;
    LogLevel last_level_ = LogLevel::Info;
    std::string last_text_;
    std::uint64_t repeats_ = 0;
    std::string out_;  // kept, so a line allocates nothing once it is large enough
};

// A sink writing into a LogFile at `path`.
Log::Sink file_sink(const std::filesystem::path& path, LogFile::Trouble trouble = {}, LogFile::Budget budget = {});

}  // namespace ih
