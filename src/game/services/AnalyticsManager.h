#pragma once
// The analytics manager: one per run, kept across scene loads, reachable through Instance.
// At start it keeps the screen awake, runs at the display's refresh rate and starts the
// analytics service's readiness check. A later copy removes itself.
#include "platform/scene/TypeRegistry.h"

class AnalyticsManager : public ih::Component {
public:
    static constexpr const char* type_name = "AnalyticsManager";
    static void describe(ih::Describe<AnalyticsManager>& d);

    // Null until the first manager is created, then that manager for the whole run (later
    // copies remove themselves); null again once it is gone.
    static AnalyticsManager* Instance;

    ~AnalyticsManager() override;
    void on_create() override;
    void on_start() override;

    void CustomEventCall(std::string eventStr);

private:
    void InitializeAnalytics();
    bool duplicate_ = false;
};

// The guard every milestone event goes through: sent only while a manager is alive.
void send_milestone_event(ih::Engine& engine, const std::string& name);
