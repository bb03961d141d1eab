#include "app/runner/UserDirs.h"

#include <cstdlib>

namespace ih {

namespace {

// $VARIABLE/ironhouse, else ~/FALLBACK/ironhouse; a relative $VARIABLE is ignored, as the
// desktop's rules ask.
std::filesystem::path xdg_dir(const char* variable, const char* fallback) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/') return std::filesystem::path(xdg) / "ironhouse";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / fallback / "ironhouse";
    return std::filesystem::current_path() / "ironhouse-data";
}

}  // namespace

UserDirs UserDirs::standard() {
    return {xdg_dir("XDG_DATA_HOME", ".local/share"), xdg_dir("XDG_CONFIG_HOME", ".config"),
            xdg_dir("XDG_STATE_HOME", ".local/state"), xdg_dir("XDG_CACHE_HOME", ".cache")};
}

UserDirs UserDirs::all_in(const std::filesystem::path& dir) { return {dir, dir, dir, dir / "cache"}; }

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
