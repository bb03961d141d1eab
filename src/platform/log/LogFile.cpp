/*
 * Appends stamped log lines to a file through a SideFile, holding back identical ones as a count.
 * write fills out_ and put sends it, first rotating a file that would pass its budget and checking
 * the free room from time to time. A closed file is the stopped state, in which write does
 * nothing.
 */
#include "platform/log/LogFile.h"

#include <chrono>
#include <ctime>
#include <memory>

namespace ih {

namespace {

// How often the disk's free room is looked at: a statvfs per line would cost more than the line.
constexpr std::uintmax_t check_every = 16u << 10;
constexpr const char* keeps_room = "; the log stops here so that the save keeps its room";

}  // namespace

LogFile::LogFile(const std::filesystem::path& path, Trouble trouble, Budget budget)
    : file_(path, "the log file"), trouble_(std::move(trouble)), budget_(budget) {
    if (!file_.open_for_append()) {
        std::string why = file_.trouble() + "; the game plays on without its log";
        if (trouble_) trouble_(why);
        return;
    }
    std::error_code ec;
    size_ = std::filesystem::file_size(path, ec);
    unchecked_ = check_every;  // look before the first line
}

LogFile::~LogFile() {
    if (stopped() || repeats_ == 0) return;
    trouble_ = nullptr;  // whoever hears it may be gone already
    out_.clear();
    write_repeats();
    put();
}

void LogFile::stamp(LogLevel level) {
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ ", &tm);
    out_.append(text, n).append(to_string(level)).push_back(' ');
}

void LogFile::write_repeats() {
    stamp(last_level_);
    out_ += "last line repeated " + std::to_string(repeats_) + (repeats_ == 1 ? " time\n" : " times\n");
    repeats_ = 0;
}

void LogFile::write(const LogLine& line) {
    if (stopped()) return;
    // Without have_last_, an empty info line coming first would match the initial fields and be
    // counted as a repeat.
    if (have_last_ && line.level == last_level_ && line.text == last_text_) {
        ++repeats_;
        return;
    }
    out_.clear();
    // Must come before last_level_ changes, as the count is stamped with the old level. For x, x,
    // x, y the file gets x, then "last line repeated 2 times" and y in one put.
    if (repeats_ > 0) write_repeats();
    stamp(line.level);
    append_one_line(out_, line.text);
    out_.push_back('\n');
    have_last_ = true;
    last_level_ = line.level;
    last_text_.assign(line.text);
    put();
}

void LogFile::put() {
    // At size 2097100 a 60-byte line would pass the default 2097152, so the file is rotated first.
    // An empty file takes a line of any length, since rotating would gain nothing.
    if (size_ > 0 && size_ + out_.size() > budget_.file_bytes) {
        const std::filesystem::path& path = file_.path();
        file_.close();
        std::error_code ec;
        std::filesystem::rename(path, path.string() + ".1", ec);
        if (ec) std::filesystem::resize_file(path, 0, ec);  // the budget holds even then
        size_ = 0;
        if (!file_.open_for_append()) return stop(file_.trouble() + "; the log stops here");
    }
    if (unchecked_ >= check_every) {
        unchecked_ = 0;
        if (file_.free_bytes() < budget_.keep_free)
            return stop("the disk holding the log file '" + file_.path().string() + "' is nearly full" + keeps_room);
    }
    if (!file_.append(out_)) return stop(file_.trouble() + keeps_room);
    size_ += out_.size();
    unchecked_ += out_.size();
}

void LogFile::stop(const std::string& why) {
    // Closed before anyone is told: should the hearer log, write already finds the file stopped
    // and returns.
    file_.close();
    if (trouble_) trouble_(why);
}

Log::Sink file_sink(const std::filesystem::path& path, LogFile::Trouble trouble, LogFile::Budget budget) {
    // Shared because a std::function must be copyable and a LogFile is not; the destructor runs
    // when the last copy goes.
    auto file = std::make_shared<LogFile>(path, std::move(trouble), budget);
    return [file](const LogLine& line) { file->write(line); };
}

}  // namespace ih
