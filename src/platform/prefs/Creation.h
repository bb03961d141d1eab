#pragma once
// The creation of a new store, atomic against a kill or a second copy of the game.
#include <filesystem>

namespace ih::prefs {

// Builds a complete, marked, empty store beside `real` and renames it into place, so a kill at
// any moment leaves either no store or a whole one. `replace` puts it over an empty file.
// Returns false when another copy of the game created the store first.
bool create_store(const std::filesystem::path& real, const std::filesystem::path& shown, bool replace);

}  // namespace ih::prefs
