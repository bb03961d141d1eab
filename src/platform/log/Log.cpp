/*
 * Joins two pieces of text into a line and passes it to the sinks in order of id, holding one
 * recursive mutex throughout. LogCapture adds such a sink, which fills its deque under that mutex,
 * so its readers lock the same one. The one-line helpers share escape_into, which hands pieces to
 * a string or a stream.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <iostream>

#include "platform/text/Utf8.h"

namespace ih {

const char* to_string(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }

void Log::write(LogLevel level, std::string_view text, std::string_view more) {
    std::lock_guard lock(mutex_);
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(depth_);
    LogLine nested;
    // The outer write's sinks still hold a reference to line_, so a line logged from within a sink
    // is built in a local one instead of overwriting it.
    LogLine& line = depth_ == 1 ? line_ : nested;
    line.level = level;
    line.text.assign(text);
    line.text.append(more);
    // By id, not by place: a sink may log, add a sink or take one off (itself too) meanwhile.
    // Ids only grow, so the next sink is the first with a larger id.
    for (std::size_t i = 0; i < sinks_.size();) {
        // With sinks 1, 2 and 3, if sink 1 removes itself, the search from the front stops at sink
        // 2, now at index 0; stepping the index would skip it. A sink added meanwhile has a larger
        // id and still gets this line.
        int id = sinks_[i].id;
        std::shared_ptr<Sink> sink = sinks_[i].sink;  // kept alive should it remove itself
        (*sink)(line);
        i = 0;
        while (i < sinks_.size() && sinks_[i].id <= id) ++i;
    }
}

int Log::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    // Appending ids that only grow keeps the vector sorted, which the search in write relies on.
    sinks_.push_back({next_id_, std::make_shared<Sink>(std::move(sink))});
    return next_id_++;
}

void Log::remove_sink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

namespace {

bool plain(unsigned char c) { return c >= 0x20 && c < 0x7f && c != '\\'; }

// Hands `text` to `put` in pieces, plain runs as they are and the rest escaped.
template <class Put>
void escape_into(std::string_view text, Put put) {
    static constexpr char hex[] = "0123456789abcdef";
    // Start of the text not yet handed over. For "a", tab, "b" the pieces are "a", the
    // two-character escape and "b", with run at 2 for the last.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        Utf8Char u = c >= 0x80 ? read_utf8(text, i) : Utf8Char{};
        std::size_t n = c >= 0x80 && u.valid ? u.size : 0;
        bool c1 = n == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
        if (plain(c) || (n > 0 && !c1)) {
            i += n > 0 ? n : 1;
            continue;
        }
        put(text.substr(run, i - run));
        if (c == '\n' || c == '\r' || c == '\t' || c == '\\') {
            const char pair[2] = {'\\', c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\t' ? 't' : '\\'};
            put(std::string_view(pair, 2));
            i += 1;
        } else if (c1) {  // U+0080..U+009F
            auto low = static_cast<unsigned char>(text[i + 1]);
            const char u[6] = {'\\', 'u', '0', '0', hex[low >> 4], hex[low & 15]};
            put(std::string_view(u, 6));
            i += 2;
        } else {
            const char x[4] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
            put(std::string_view(x, 4));
            i += 1;
        }
        run = i;
    }
    put(text.substr(run));
}

// Writes `text` as one line (without its end) and returns the bytes written.
std::size_t write_one_line(std::ostream& out, std::string_view text) {
    std::size_t written = 0;
    escape_into(text, [&](std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        written += piece.size();
    });
    return written;
}

}  // namespace

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_one_line(out, text);
    return out;
}

void append_one_line(std::string& out, std::string_view text) {
    escape_into(text, [&](std::string_view piece) { out.append(piece); });
}

std::string one_short_line(std::string_view text, std::size_t most) {
    if (text.size() <= most) return one_line(text);
    // With `most` 4, the bytes a b c C3 A9 would be cut inside the last character, so the cut
    // moves back to 3. The limit counts bytes before escaping; the result can be longer.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;  // not inside a character
    return one_line(text.substr(0, cut)) + "\xe2\x80\xa6 (cut: " + std::to_string(text.size()) + " bytes in all)";
}

Log::Sink console_sink(LogLevel min_level, bool quiet) {
    return [min_level, quiet](const LogLine& line) {
        if (quiet || line.level < min_level) return;
        std::cerr << to_string(line.level) << ": ";
        write_one_line(std::cerr, line.text);
        std::cerr << '\n';
    };
}

// A limit of 0 becomes 1, since a full capture drops its front line and an empty deque has none to
// drop. The sink holds `this`, so the destructor must take it off the log.
LogCapture::LogCapture(Log& log, std::size_t limit) : log_(log), limit_(std::max<std::size_t>(limit, 1)) {
    id_ = log_.add_sink([this](const LogLine& line) {
        if (lines_.size() == limit_) {
            lines_.pop_front();
            ++dropped_;
        }
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { log_.remove_sink(id_); }

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(log_.mutex_);
    return {lines_.begin(), lines_.end()};
}

std::vector<LogLine> LogCapture::lines_from(std::size_t first) const {
    std::lock_guard lock(log_.mutex_);
    // With 10 dropped and 5 kept, a `first` of 12 skips 2, 3 skips none, and 99 is held to 5,
    // which gives an empty result.
    std::size_t skip = std::min(first > dropped_ ? first - dropped_ : 0, lines_.size());
    return {lines_.begin() + static_cast<std::ptrdiff_t>(skip), lines_.end()};
}

std::size_t LogCapture::size() const {
    std::lock_guard lock(log_.mutex_);
    return dropped_ + lines_.size();
}

std::size_t LogCapture::first_kept() const {
    std::lock_guard lock(log_.mutex_);
    return dropped_;
}

void LogCapture::forget_before(std::size_t first) {
    std::lock_guard lock(log_.mutex_);
    // Stops when no line is left, so a `first` past the end does not push the count beyond the
    // lines seen.
    while (dropped_ < first && !lines_.empty()) {
        lines_.pop_front();
        ++dropped_;
    }
}

void LogCapture::clear() {
    std::lock_guard lock(log_.mutex_);
    lines_.clear();
    // Numbering starts from 0 again, so numbers taken before this call no longer fit.
    dropped_ = 0;
}

bool LogCapture::contains(LogLevel level, const std::string& text) const {
    std::lock_guard lock(log_.mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

}  // namespace ih
