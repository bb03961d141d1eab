#pragma once
// A small panel whose buy button does nothing; kept for the scenes that wire it.
// Scene field: TypePref.
#include "platform/scene/TypeRegistry.h"

class ItemPurchasePanel : public ih::Component {
public:
    static constexpr const char* type_name = "ItemPurchasePanel";
    static void describe(ih::Describe<ItemPurchasePanel>& d) {
        d.field("TypePref", &ItemPurchasePanel::TypePref).op("OnBuyBtn", &ItemPurchasePanel::OnBuyBtn);
    }

    std::string TypePref;

    void OnBuyBtn(int) {}
};
