#pragma once
// The equipment shop on the computer: tabs of item pages, and purchases that check the coin
// balance, deduct the price and count the machine as bought-but-unplaced. Each opening starts
// at tab 0. Scene fields: SpawnPoints, SpawnCollider, TopButtonHighLights, BottomScrollPanels,
// PuchasedCompletePanel, EquipPrices, PurchasedText.
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class BuyManager : public ih::Component {
public:
    static constexpr const char* type_name = "BuyManager";
    static void describe(ih::Describe<BuyManager>& d);

    std::vector<ih::ObjectRef> SpawnPoints;
    std::vector<ih::ObjectRef> SpawnCollider;
    std::vector<ih::ObjectRef> TopButtonHighLights;
    std::vector<ih::ObjectRef> BottomScrollPanels;
    ih::ObjectRef PuchasedCompletePanel;
    std::vector<int> EquipPrices;
    ih::Ref<ih::Text> PurchasedText;

    void on_activate() override;

    void TopButtons(int Index);
    void OnBuyCLick(int Index);
    void SetTotalItemCotained(int Index);
    void ActivePurchasedOne();
};
