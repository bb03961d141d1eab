#pragma once
// The start-up scene's consent screen: until the player has accepted the privacy policy, every
// launch shows the panel and waits; on acceptance (and at once on later launches) the
// advertising and analytics managers start and the game scene loads after a short delay.
// "PPOpen" records that the panel was shown, "PPAccepted" that the player accepted.
// Scene fields: SceneName, time (seconds of game time), PPPanel, AdsManager, Analytics (the
// managers' objects, inactive until consent), and PrivacyPolicyLink (the https address the
// policy button opens: a setting of the scene).
#include "platform/scene/TypeRegistry.h"

class Starter : public ih::Component {
public:
    static constexpr const char* type_name = "Starter";
    static void describe(ih::Describe<Starter>& d) {
        d.field("SceneName", &Starter::SceneName)
            .field("time", &Starter::time)
            .field("PPPanel", &Starter::PPPanel)
            .field("AdsManager", &Starter::AdsManager)
            .field("Analytics", &Starter::Analytics)
            .field("PrivacyPolicyLink", &Starter::PrivacyPolicyLink)
            .op("Delay", &Starter::Delay)
            .op("PP", &Starter::PP)
            .op("Accept", &Starter::Accept);
    }

    std::string SceneName;
    float time = 1.0f;
    ih::ObjectRef PPPanel;
    ih::ObjectRef AdsManager;
    ih::ObjectRef Analytics;
    std::string PrivacyPolicyLink;

    void on_activate() override;

    void Delay();
    void PP();
    void Accept();
};
