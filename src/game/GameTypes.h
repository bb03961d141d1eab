#pragma once
namespace ih {
class TypeRegistry;
}

// Registers every game component type, so scene files can name them.
void register_game_types(ih::TypeRegistry& types);
