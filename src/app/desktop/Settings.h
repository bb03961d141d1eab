#pragma once
// The player's settings, kept in settings.json in the config folder (the preferences store is
// the game's save; these belong to this machine). A broken file is reported, set aside as
// settings.json.broken and replaced by the defaults, so no setting can keep the game from starting.
#include <filesystem>
#include <optional>
#include <string>

#include "app/render/RenderQuality.h"

namespace ih {

class Notices;

enum class FrameRateCap { Fps30, Fps60, Display };
// The 3D view's quality tier; Auto takes Low on a software renderer and High on a GPU.
enum class GraphicsQuality { Auto, Low, Medium, High };

struct Settings {
    float look_sensitivity = 1.0f;    // multiplier, 0.2 to 3
    bool invert_look = false;
    float joystick_dead_zone = 0.15f;  // fraction of the joystick's reach, 0 to 0.5
    float control_size = 1.0f;        // on-screen control scale, 0.6 to 1.6
    float sound_volume = 1.0f;        // 0 to 1, on top of the game's own volume
    FrameRateCap frame_rate_cap = FrameRateCap::Display;
    GraphicsQuality quality = GraphicsQuality::Auto;
    bool fullscreen = false;
    bool next_step_pointer = true;    // mark what the next step needs
    int window_width = 1280;
    int window_height = 720;

    bool operator==(const Settings&) const = default;
};

struct SettingsLimits {
    static constexpr float min_sensitivity = 0.2f, max_sensitivity = 3.0f;
    static constexpr float max_dead_zone = 0.5f;
    static constexpr float min_control_size = 0.6f, max_control_size = 1.6f;
};

// The frames per second a cap allows on a display of `refresh_rate` Hz.
int frame_rate_limit(FrameRateCap cap, int refresh_rate);
const char* to_string(FrameRateCap cap);
// "auto", "low", "medium", "high": the file's and --quality's words.
const char* to_string(GraphicsQuality quality);
std::optional<GraphicsQuality> quality_from_string(const std::string& word);
// The tier the setting draws with where Auto stands for `auto_tier`.
QualityTier tier_for(GraphicsQuality quality, QualityTier auto_tier);

// Reads the file; a missing file gives the defaults quietly, a broken one (or one over 1 MB) the
// defaults with one notice naming the file and what is wrong (the file is renamed, not lost).
// A FIFO, a folder or a dangling link in its place is never waited on: it is named in a
// notice, left alone, and the defaults are used.
Settings load_settings(const std::filesystem::path& file, Notices& notices);
// Parses JSON text; throws std::runtime_error saying which key is wrong. Missing keys keep
// their defaults; values out of range are clamped.
Settings settings_from_json(const std::string& text);
std::string settings_to_json(const Settings& s);
// Writes through a temporary file and a rename, so a crash never leaves half a file.
// A FIFO or folder in the file's place is left alone and named in a notice.
bool save_settings(const std::filesystem::path& file, const Settings& s, Notices& notices);

}  // namespace ih
