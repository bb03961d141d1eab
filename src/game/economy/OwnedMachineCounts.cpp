/*
 * Remembers the buttons' authored colours once at creation, then on every refresh writes texts and
 * colours afresh from the stored counters. Creation has to come first, because refresh indexes the
 * remembered looks by kind and a greyed colour must not be taken for the authored one.
 */
#include "game/economy/OwnedMachineCounts.h"

#include "game/core/GameManager.h"
#include "platform/Engine.h"

void OwnedMachineCounts::describe(ih::Describe<OwnedMachineCounts>& d) {
    d.field("Counts", &OwnedMachineCounts::Counts)
        .field("Buttons", &OwnedMachineCounts::Buttons)
        .field("NoneColor", &OwnedMachineCounts::NoneColor)
        .field("NoneTextColor", &OwnedMachineCounts::NoneTextColor)
        .field("GM", &OwnedMachineCounts::GM);
}

std::string OwnedMachineCounts::count_text(int owned) {
    if (owned <= 0) return "none owned";
    return std::to_string(owned) + " owned";
}

void OwnedMachineCounts::on_create() {
    authored_.clear();
    for (auto& image : Buttons) {
        Look look{image.alive() ? image->color : NoneColor, {}};
        if (image.alive())
            for (auto& child : image->object().children())
                if (auto* text = child->get_component<ih::Text>()) look.texts.emplace_back(text->ref_as<ih::Text>(), text->color);
        // A missing button gets an entry too, so that entry k keeps belonging to button k.
        authored_.push_back(std::move(look));
    }
}

void OwnedMachineCounts::refresh() {
    const GameManager* gm = GM.get();
    if (!gm) return;
    ih::Store& store = engine().store();
    // Runs to the end of the longer list: with 4 labels and 3 buttons, kind 3 sets its label and
    // skips the colours.
    for (std::size_t kind = 0; kind < Counts.size() || kind < Buttons.size(); ++kind) {
        std::string key = gm->counter_key(static_cast<int>(kind));
        // A kind without a counter key counts as none owned.
        int owned = key.empty() ? 0 : store.read_int(key);
        if (kind < Counts.size() && Counts[kind].alive()) Counts[kind]->text = count_text(owned);
        if (kind >= Buttons.size() || !Buttons[kind].alive()) continue;
        const Look& look = authored_[kind];
        Buttons[kind]->color = owned > 0 ? look.button : NoneColor;
        for (auto& [text, color] : look.texts)
            if (text.alive()) text->color = owned > 0 ? color : NoneTextColor;
    }
}
