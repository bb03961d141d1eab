/*
 * Both forms of log_event end in append, which keeps the event in memory and then writes it to the
 * outbox if there is one. A null out_ is the single sign that nothing is written to disk, whether
 * no file was named, it couldn't be opened or a write failed. Readiness checks run apart from this
 * and don't hold events back.
 */
#include "platform/analytics/Analytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/Threads.h"

#include "platform/files/SideFile.h"

namespace ih {

Analytics::Analytics(const std::filesystem::path& file, Trouble trouble) : file_(file), trouble_(std::move(trouble)) {
    if (file_.empty()) return;
    out_ = std::make_unique<SideFile>(file_, "the analytics outbox");
    if (!out_->open_for_append()) {
        if (trouble_) trouble_(out_->trouble() + "; analytics events are not kept");
        out_.reset();
    }
}

Analytics::~Analytics() {
    // Destroying a thread that is still joinable ends the program, so destruction waits for each
    // check's callback to return.
    for (auto& t : checks_) t.join();
}

const char* to_string(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    }
    return "Unknown";
}

void Analytics::check_dependencies(std::function<void(DependencyStatus)> done) {
    // Copied on the calling thread, so the worker doesn't read the member and a later change
    // affects only later checks.
    DependencyStatus status = status_to_report;
    // Our service needs nothing installed; the check only has to complete off the main thread.
    if (!has_threads) {
        done(status);  // the page checks at once
        return;
    }
    checks_.emplace_back([status, done = std::move(done)] { done(status); });
}

void Analytics::log_event(const std::string& name) { append({name, std::nullopt, 0.0}); }

void Analytics::log_event(const std::string& name, const std::string& parameter, double value) {
    append({name, parameter, value});
}

void Analytics::append(const AnalyticsEvent& event) {
    events_.push_back(event);
    if (!out_) return;
    nlohmann::json line;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // Seconds with a fraction: 1234 milliseconds are written as 1.234.
    line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 1000.0;
    line["event"] = event.name;
    if (event.parameter) line["parameters"] = {{*event.parameter, event.value}};
    // Names may hold any bytes; replace invalid UTF-8 rather than throw.
    if (!out_->append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n')) {
        // The message is fetched from out_, so it must be reported before the reset.
        if (trouble_) trouble_(out_->trouble() + "; analytics events are no longer kept");
        out_.reset();
    }
}

}  // namespace ih
