#pragma once
namespace ih {
class TypeRegistry;
}

// Registers every game component type, so scene files can name them, and resets the game's
// statics: each new engine calls it once.
void register_game_types(ih::TypeRegistry& types);
