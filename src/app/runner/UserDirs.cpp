#include "app/runner/UserDirs.h"

#include <cstdlib>
#include <stdexcept>

namespace ih {

namespace {

// $VARIABLE/ironhouse, else ~/FALLBACK/ironhouse; a relative $VARIABLE is ignored, as the
// desktop's rules ask. Without either there is no place to keep a save that the next start
// would find again (the working folder changes from start to start), so the start is refused.
std::filesystem::path xdg_dir(const char* variable, const char* fallback) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/') return std::filesystem::path(xdg) / "ironhouse";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / fallback / "ironhouse";
    throw std::runtime_error(std::string("HOME is not set, so the game has no folder for its save; set HOME (or ") +
                             variable + "), or give --data-dir DIR");
}

}  // namespace

UserDirs UserDirs::standard() {
    return {xdg_dir("XDG_DATA_HOME", ".local/share"), xdg_dir("XDG_CONFIG_HOME", ".config"),
            xdg_dir("XDG_STATE_HOME", ".local/state"), xdg_dir("XDG_CACHE_HOME", ".cache")};
}

UserDirs UserDirs::all_in(const std::filesystem::path& dir) { return {dir, dir, dir, dir / "cache"}; }

void UserDirs::make_folders() const {
    auto refuse = [](const char* name, const std::filesystem::path& dir, std::error_code ec) {
        throw std::runtime_error(std::string("cannot use the ") + name + " directory '" + dir.string() + "'" +
                                 (ec ? ": " + ec.message() : ""));
    };
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (!std::filesystem::is_directory(data)) refuse("data", data, ec);
    // The others are made when first written (after the save is open, so that a refused save
    // has nothing new beside it); a file where one of them must go is refused now.
    const std::pair<const char*, const std::filesystem::path*> later[] = {
        {"config", &config}, {"state", &state}, {"cache", &cache}};
    for (auto [name, dir] : later) {
        std::filesystem::path p = *dir;
        while (!std::filesystem::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
        if (std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec))
            refuse(name, *dir, std::make_error_code(std::errc::not_a_directory));
    }
}

std::vector<std::string> UserDirs::adopt_old_files() const {
    std::vector<std::string> notes;
    std::error_code ec;
    std::filesystem::create_directories(config, ec);
    std::filesystem::create_directories(state, ec);
    const std::pair<const char*, const std::filesystem::path*> files[] = {
        {"settings.json", &config}, {"ironhouse.log", &state}, {"ironhouse.log.1", &state}};
    for (auto [name, to] : files) {
        auto from = data / name, dest = *to / name;
        if (from == dest || !std::filesystem::is_regular_file(from, ec)) continue;
        if (std::filesystem::exists(dest, ec)) {
            notes.push_back("Left the old " + from.string() + " alone: " + dest.string() + " is there already");
            continue;
        }
        std::filesystem::rename(from, dest, ec);
        if (ec) {
            // Another file system: copy, then remove the old one only once the copy is whole.
            ec.clear();
            if (std::filesystem::copy_file(from, dest, ec) && !ec) {
                std::filesystem::remove(from, ec);
            } else {
                std::error_code ignored;
                std::filesystem::remove(dest, ignored);
            }
        }
        notes.push_back(ec ? "Could not move " + from.string() + " to " + dest.string() + ": " + ec.message()
                           : "Moved " + from.string() + " to " + dest.string());
    }
    return notes;
}

}  // namespace ih
