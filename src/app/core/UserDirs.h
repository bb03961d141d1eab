#pragma once
// Where the game keeps its files, as the desktop expects: the save and analytics in the data
// folder, settings.json in the config folder, the log in the state folder. A folder given with
// --data-dir (or a script's scratch folder) holds all of them, so a test or a second copy of
// the game never touches the player's settings or log.
#include <filesystem>
#include <string>
#include <vector>

namespace ih {

struct UserDirs {
    std::filesystem::path data;
    std::filesystem::path config;
    std::filesystem::path state;

    // $XDG_DATA_HOME, $XDG_CONFIG_HOME and $XDG_STATE_HOME, each /ironhouse (defaults
    // ~/.local/share, ~/.config, ~/.local/state).
    static UserDirs standard();
    static UserDirs all_in(const std::filesystem::path& dir);

    // Creates the config and state folders and moves settings.json and the log (with its
    // rolled-over part) there from the data folder, where older versions kept them; a file
    // already at its new place wins and the old one stays. Returns one line per file moved or
    // left, for the log.
    std::vector<std::string> adopt_old_files() const;
};

}  // namespace ih
