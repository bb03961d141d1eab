#pragma once
// An item button of the shop: the machine's price and the label that shows it.
// Scene fields: price (coins), PriceText.
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class PriceContainer : public ih::Component {
public:
    static constexpr const char* type_name = "PriceContainer";
    static void describe(ih::Describe<PriceContainer>& d) {
        d.field("price", &PriceContainer::price).field("PriceText", &PriceContainer::PriceText);
    }

    int price = 0;
    ih::Ref<ih::Text> PriceText;

    void on_activate() override {
        if (PriceText.alive()) PriceText->text = std::to_string(price);
    }
};
