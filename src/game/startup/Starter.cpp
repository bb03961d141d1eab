#include "game/startup/Starter.h"

#include "platform/Engine.h"

void Starter::on_activate() {
    ih::Store& store = engine().store();
    // "PPOpen" only says the panel was shown: a player who quit at the panel never agreed, so
    // only "PPAccepted" lets a launch go on without asking.
    if (store.read_int("PPAccepted") != 0) {
        call_later("Delay", time);
        AdsManager->set_active(true);
        Analytics->set_active(true);
        PPPanel->set_active(false);
        return;
    }
    PPPanel->set_active(true);
    store.write_int("PPOpen", 1);
}

void Starter::PP() { engine().device().open_url(PrivacyPolicyLink); }

void Starter::Accept() {
    // Written before anything starts, so no service ever runs on consent that was not recorded.
    engine().store().write_int("PPAccepted", 1);
    PPPanel->set_active(false);
    AdsManager->set_active(true);
    Analytics->set_active(true);
    call_later("Delay", time);
}

void Starter::Delay() { ih::LoadingScreen::active(engine()).load_scene(SceneName); }
