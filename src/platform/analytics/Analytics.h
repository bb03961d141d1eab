#pragma once
// The analytics service: named events, with an optional named number, appended as one JSON
// object per line to analytics.jsonl in the data directory (none when no directory is set).
// Events are also kept in memory for scenarios and tests.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ih {

struct AnalyticsEvent {
    std::string name;
    std::optional<std::string> parameter;
    double value = 0.0;
};

class Analytics {
public:
    explicit Analytics(const std::filesystem::path& file = {});

    void log_event(const std::string& name);
    void log_event(const std::string& name, const std::string& parameter, double value);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void append(const AnalyticsEvent& event);

    std::filesystem::path file_;
    std::ofstream out_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace ih
