/*
 * Makes the game's component types known to an engine's type registry. `register_game_types` first
 * puts the game's static values back to their starting state, then adds the types one after
 * another. It belongs between making the engine and loading its first scene, the order the page's
 * prebuild program follows too.
 */
#include "game/GameTypes.h"

#include "game/core/GameManager.h"
#include "game/core/GarbageLeftCount.h"
#include "game/core/GuideProgressTicks.h"
#include "game/core/MilestoneMoment.h"
#include "game/core/NextStepHint.h"
#include "game/core/NextStepPointer.h"
#include "game/core/TickPop.h"
#include "game/core/TaskHandler.h"
#include "game/customers/AiHandler.h"
#include "game/customers/LineTrigger.h"
#include "game/customers/MachineHandler.h"
#include "game/customers/RegisterManager.h"
#include "game/customers/Registerinfo.h"
#include "game/economy/BuyManager.h"
#include "game/economy/CoinChangeFloat.h"
#include "game/economy/CoinManager.h"
#include "game/economy/InventoryManager.h"
#include "game/economy/ItemPurchasePanel.h"
#include "game/economy/OwnedMachineCounts.h"
#include "game/economy/PriceContainer.h"
#include "game/economy/SpawnContainer.h"
#include "game/interaction/MyEvents.h"
#include "game/interaction/RaycastFromCamera.h"
#include "game/interaction/TrashManager.h"
#include "game/naming/ColorDataStore.h"
#include "game/naming/KeyboardButtonController.h"
#include "game/naming/KeyboardController.h"
#include "game/naming/NameManager.h"
#include "platform/scene/TypeRegistry.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/startup/BrowserFailureNotice.h"
#include "game/startup/Starter.h"

// The game's value statics outlive an engine; each new engine starts them as a fresh program would.
// (The published instances clear themselves when their component goes.)
static void reset_game_statics() {
    // These values belong to the whole process, not to an engine: without this step, `IsRegister`
    // left true by one engine would still be true when the next one starts.
    ColorDataStore::reset();
    RegisterManager::IsRegister = false;
    AdsManager::LoadingAd.reset();
}

// Run it once for each new engine. The reset reaches beyond the registry passed in, so a call
// while another engine is playing would change that engine's values as well.
void register_game_types(ih::TypeRegistry& types) {
    reset_game_statics();
    // Only the type is named here; its fields and operations are listed in the class's own
    // `describe`, as in TaskHandler. A new component type needs its header included above and a
    // line in this list.
    types.add<GameManager>();
    types.add<TaskHandler>();
    types.add<GuideProgressTicks>();
    types.add<NextStepPointer>();
    types.add<NextStepHint>();
    types.add<GarbageLeftCount>();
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
    types.add<BrowserFailureNotice>();
}
