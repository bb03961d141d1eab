#pragma once
// The analytics service: named events, with an optional named number, appended as one JSON
// object per line to analytics.jsonl in the data directory (none when no directory is set).
// Events are also kept in memory for scenarios and tests. The outbox is opened without blocking
// and used only when it is a plain file; when it cannot be used or written, `trouble` is told
// once and the events stay in memory only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ih {

class SideFile;

// What the readiness check can end with; only Available lets the service run fully.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableUpdating };
const char* to_string(DependencyStatus status);

struct AnalyticsEvent {
    std::string name;
    std::optional<std::string> parameter;
    double value = 0.0;
};

class Analytics {
public:
    using Trouble = std::function<void(const std::string&)>;
    explicit Analytics(const std::filesystem::path& file = {}, Trouble trouble = {});
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Starts the readiness check on a worker thread and returns at once; `done` runs on that
    // thread with the status, so it must touch nothing but thread-safe things (the log).
    // Events are accepted whether or not the check has finished.
    void check_dependencies(std::function<void(DependencyStatus)> done);
    // The status the check ends with; settable so tests can see the failing path.
    DependencyStatus status_to_report = DependencyStatus::Available;

    void log_event(const std::string& name);
    void log_event(const std::string& name, const std::string& parameter, double value);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void append(const AnalyticsEvent& event);

    std::filesystem::path file_;
    std::unique_ptr<SideFile> out_;
    Trouble trouble_;
    std::vector<AnalyticsEvent> events_;
    std::vector<std::thread> checks_;
};

}  // namespace ih
