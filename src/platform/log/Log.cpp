#include "platform/log/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace ih {

const char* to_string(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }

void Log::write(LogLevel level, std::string text) {
    std::lock_guard lock(mutex_);
    LogLine line{level, std::move(text)};
    // Index loop: a sink may log or add a sink, which must not invalidate the walk.
    for (std::size_t i = 0; i < sinks_.size(); ++i) {
        Sink sink = sinks_[i].sink;
        sink(line);
    }
}

int Log::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back({next_id_, std::move(sink)});
    return next_id_++;
}

void Log::remove_sink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

Log::Sink console_sink(LogLevel min_level, bool quiet) {
    return [min_level, quiet](const LogLine& line) {
        if (quiet || line.level < min_level) return;
        std::cerr << to_string(line.level) << ": " << line.text << '\n';
    };
}

Log::Sink file_sink(const std::filesystem::path& path) {
    struct File {
        std::filesystem::path path;
        std::ofstream out;
        std::uintmax_t size = 0;
    };
    auto file = std::make_shared<File>();
    file->path = path;
    file->out.open(path, std::ios::app | std::ios::binary);
    if (!file->out) throw std::runtime_error("cannot open the log file '" + path.string() + "'");
    std::error_code ec;
    file->size = std::filesystem::file_size(path, ec);
    return [file](const LogLine& line) {
        // The look ray logs every frame; past this size the file moves to NAME.1 and starts
        // again, so a long game never fills the disk.
        constexpr std::uintmax_t max_size = 8u << 20;
        if (file->size > max_size) {
            file->out.close();
            std::error_code ec;
            std::filesystem::rename(file->path, file->path.string() + ".1", ec);
            file->out.open(file->path, std::ios::trunc | std::ios::binary);
            file->size = 0;
        }
        auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm tm{};
        gmtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        file->out << stamp << ' ' << to_string(line.level) << ' ' << line.text << '\n';
        file->out.flush();
        file->size += std::strlen(stamp) + line.text.size() + 8;
    };
}

LogCapture::LogCapture(Log& log) : log_(log) {
    id_ = log_.add_sink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { log_.remove_sink(id_); }

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(log_.mutex_);
    return lines_;
}

std::size_t LogCapture::size() const {
    std::lock_guard lock(log_.mutex_);
    return lines_.size();
}

void LogCapture::clear() {
    std::lock_guard lock(log_.mutex_);
    lines_.clear();
}

bool LogCapture::contains(LogLevel level, const std::string& text) const {
    std::lock_guard lock(log_.mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

}  // namespace ih
