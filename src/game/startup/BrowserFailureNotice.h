#pragma once
// When no browser could open an address the game handed over (none installed, none allowed to
// start), shows the address so the player can type it into one elsewhere. Watches the device's
// failed addresses; the notice's own button hides it again.
// Scene fields: Notice (the panel), Address (the label that shows the address).
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class BrowserFailureNotice : public ih::Component {
public:
    static constexpr const char* type_name = "BrowserFailureNotice";
    static void describe(ih::Describe<BrowserFailureNotice>& d) {
        d.field("Notice", &BrowserFailureNotice::Notice).field("Address", &BrowserFailureNotice::Address);
    }

    ih::ObjectRef Notice;
    ih::Ref<ih::Text> Address;

    void on_frame() override;

private:
    std::size_t seen_ = 0;
};
