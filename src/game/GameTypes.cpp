#include "game/GameTypes.h"

#include "platform/scene/TypeRegistry.h"

void register_game_types(ih::TypeRegistry& /*types*/) {}
