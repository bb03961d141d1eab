#pragma once
// Where the game keeps its files, as the desktop expects: the save and analytics in the data
// folder, settings.json in the config folder, the log in the state folder, what it can make
// again (the font atlas, navigation meshes) in the cache folder. A folder given with
// --data-dir (or a script's scratch folder) holds all of them, the caches in its cache/, so a
// test or a second copy of the game never touches the player's settings, log or caches.
#include <filesystem>
#include <string>
#include <vector>

namespace ih {

struct UserDirs {
    std::filesystem::path data;
    std::filesystem::path config;
    std::filesystem::path state;
    std::filesystem::path cache;

    // $XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_STATE_HOME and $XDG_CACHE_HOME, each /ironhouse
    // (defaults ~/.local/share, ~/.config, ~/.local/state, ~/.cache). Throws std::runtime_error
    // when a folder has neither its variable nor HOME to go by.
    static UserDirs standard();
    static UserDirs all_in(const std::filesystem::path& dir);

    // Creates the data folder and makes sure the others can be made; throws std::runtime_error
    // naming the first that cannot be a folder (a file in its place, no permission).
    void make_folders() const;
    // Creates the config and state folders and moves settings.json and the log (with its
    // rolled-over part) there from the data folder, where older versions kept them; a file
    // already at its new place wins and the old one stays. Returns one line per file moved or
    // left, for the log.
    std::vector<std::string> adopt_old_files() const;
};

}  // namespace ih
