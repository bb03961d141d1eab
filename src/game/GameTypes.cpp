#include "game/GameTypes.h"

#include "core/GameManager.h"
#include "core/TaskHandler.h"
#include "economy/CoinManager.h"
#include "interaction/MyEvents.h"
#include "interaction/RaycastFromCamera.h"
#include "interaction/TrashManager.h"
#include "naming/NameManager.h"
#include "platform/scene/TypeRegistry.h"
#include "services/AnalyticsManager.h"

void register_game_types(ih::TypeRegistry& types) {
    types.add<GameManager>();
    types.add<TaskHandler>();
    types.add<RaycastFromCamera>();
    types.add<TrashManager>();
    types.add<MyEvents>();
    types.add<CoinManager>();
    types.add<NameManager>();
    types.add<AnalyticsManager>();
}
