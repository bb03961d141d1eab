#pragma once
// Starting over with a new gym: the saved progress goes in one commit, so a kill or a full disk
// leaves the old gym whole or none of it, and the gym scene loads again from the street. The
// player's consent stays: it was given to the game, not to this gym, and a new gym starts on the
// street rather than at the consent screen.
#include <string>

namespace ih {
class Engine;
class Store;
}  // namespace ih

class NewGym {
public:
    // The keys a new gym keeps.
    static bool kept(const std::string& key);
    // Clears everything else, in one commit; throws StoreError, with nothing cleared, when it
    // cannot be saved.
    static void clear_progress(ih::Store& store);
    // Clears the progress and has `scene` load at the next frame, at normal speed and sound.
    static void start(ih::Engine& engine, const std::string& scene = "gym");
};
