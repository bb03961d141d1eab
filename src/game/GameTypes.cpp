/*
 * Connects the game's components to the engine's type registry, and clears state that static
 * members would otherwise carry from one engine to the next. The reset runs first, so nothing
 * created through the registry afterwards sees leftovers from an earlier run.
 */
#include "game/GameTypes.h"

#include "core/GameManager.h"
#include "core/GuideProgressTicks.h"
#include "core/MilestoneMoment.h"
#include "core/NextStepPointer.h"
#include "core/TickPop.h"
#include "core/TaskHandler.h"
#include "customers/AiHandler.h"
#include "customers/LineTrigger.h"
#include "customers/MachineHandler.h"
#include "customers/RegisterManager.h"
#include "customers/Registerinfo.h"
#include "economy/BuyManager.h"
#include "economy/CoinChangeFloat.h"
#include "economy/CoinManager.h"
#include "economy/InventoryManager.h"
#include "economy/ItemPurchasePanel.h"
#include "economy/OwnedMachineCounts.h"
#include "economy/PriceContainer.h"
#include "economy/SpawnContainer.h"
#include "interaction/MyEvents.h"
#include "interaction/RaycastFromCamera.h"
#include "interaction/TrashManager.h"
#include "naming/ColorDataStore.h"
#include "naming/KeyboardButtonController.h"
#include "naming/KeyboardController.h"
#include "naming/NameManager.h"
#include "platform/scene/TypeRegistry.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "startup/Starter.h"

// The game's value statics outlive an engine; each new engine starts them as a fresh program would.
// (The published instances clear themselves when their component goes.)
static void reset_game_statics() {
    // Static members are initialised once per program, not once per engine, so without these lines
    // a second engine in the same process would begin with the first one's values. A new static
    // that holds a value, rather than a published instance, needs its reset here too.
    ColorDataStore::reset();
    RegisterManager::IsRegister = false;
    AdsManager::LoadingAd.reset();
}

// A new component needs its header above and a line here before scene files can name it. Each
// class brings its own type_name and describe, so no names are repeated in this list.
void register_game_types(ih::TypeRegistry& types) {
    reset_game_statics();
    types.add<GameManager>();
    types.add<TaskHandler>();
    types.add<GuideProgressTicks>();
    types.add<NextStepPointer>();
    types.add<MilestoneMoment>();
    types.add<TickPop>();
    types.add<CoinChangeFloat>();
    types.add<RaycastFromCamera>();
    types.add<TrashManager>();
    types.add<MyEvents>();
    types.add<CoinManager>();
    types.add<NameManager>();
    types.add<AnalyticsManager>();
    types.add<BuyManager>();
    types.add<PriceContainer>();
    types.add<ItemPurchasePanel>();
    types.add<ColorDataStore>();
    types.add<KeyboardButtonController>();
    types.add<KeyboardController>();
    types.add<AiHandler>();
    types.add<Registerinfo>();
    types.add<RegisterManager>();
    types.add<LineTrigger>();
    types.add<MachineHandler>();
    types.add<InventoryManager>();
    types.add<OwnedMachineCounts>();
    types.add<SpawnContainer>();
    types.add<AdsManager>();
    types.add<Starter>();
}
