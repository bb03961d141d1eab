/*
 * Keeps one analytics manager alive across scenes and sends events through the engine's analytics
 * service. on_create settles which copy stays, and on_start then sets up the display and begins
 * the dependency check.
 */
#include "game/services/AnalyticsManager.h"

#include "platform/Engine.h"

AnalyticsManager* AnalyticsManager::Instance = nullptr;

void AnalyticsManager::describe(ih::Describe<AnalyticsManager>& d) {
    d.op("CustomEventCall", &AnalyticsManager::CustomEventCall);
}

AnalyticsManager::~AnalyticsManager() {
    if (Instance == this) Instance = nullptr;
}

void AnalyticsManager::on_create() {
    // An instance awaiting removal is passed over, so a new manager can take its place.
    if (Instance && !Instance->object().marked_for_removal()) {
        duplicate_ = true;
        engine().remove(object());
        return;
    }
    Instance = this;
    engine().keep_across_loads(object());
}

void AnalyticsManager::on_start() {
    // A duplicate can still reach its start before it is removed, and must not repeat the set-up.
    if (duplicate_) return;
    ih::Device& device = engine().device();
    device.sleep_timeout = ih::Device::sleep_never;
    device.target_frame_rate = device.refresh_rate;
    InitializeAnalytics();
}

void AnalyticsManager::InitializeAnalytics() {
    ih::Log& log = engine().log();
    // The callback holds the log by reference, so the log must still exist when the status
    // arrives.
    engine().analytics().check_dependencies([&log](ih::DependencyStatus status) {
        if (status == ih::DependencyStatus::Available) log.info("Analytics service initialised");
        else log.error(std::string("Could not resolve all analytics service dependencies: ") + ih::to_string(status));
    });
}

void AnalyticsManager::CustomEventCall(std::string eventStr) { engine().analytics().log_event(eventStr); }

void send_milestone_event(ih::Engine& engine, const std::string& name) {
    AnalyticsManager* manager = AnalyticsManager::Instance;
    // The event is dropped silently when no manager exists or the current one is being removed.
    if (!manager || manager->object().marked_for_removal()) return;
    engine.analytics().log_event(name);
}
