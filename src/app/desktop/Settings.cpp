/*
 * Converts the settings to JSON text and back, loads and saves them as a file, and turns the frame
 * rate and quality choices into words and limits. The table from setting_entries() drives the
 * plain numbers and toggles in both directions, while the frame rate cap, the quality and the
 * window size are read and written by hand. Loading hands the text to settings_from_json, which
 * throws at the first bad value; load_settings catches that, sets the file aside and returns the
 * defaults. Saving writes the text to a neighbouring file first and then renames it over the old
 * one.
 */
#include "app/desktop/Settings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/desktop/SettingsTable.h"
#include "platform/files/SideFile.h"
#include "platform/log/Log.h"
#include "platform/log/Notices.h"

namespace ih {

namespace {

using nlohmann::json;

// A missing key keeps the fallback and a wrong type throws, but a finite value outside lo to hi is
// only clamped. The finite check must come before the clamp: 1e300 fits JSON's double but turns
// infinite as a float, and is refused instead of quietly becoming hi.
float number(const json& j, const char* key, float fallback, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    float v = it->get<float>();
    if (!std::isfinite(v)) throw std::runtime_error(std::string("\"") + key + "\" must be a finite number");
    return std::clamp(v, lo, hi);
}

bool boolean(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

// 1280.0 counts as a fraction here and is refused. The value is clamped as 64 bits before it is
// narrowed, so 5000000000 becomes hi and does not wrap round in an int.
int whole(const json& j, const char* key, int fallback, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" must be a whole number");
    return static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), lo, hi));
}

// 0.15, not 0.15000000596: the file is for people too.
double tidy(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

}  // namespace

// A cap only lowers the rate, never lifts it above the display's: Fps60 gives 50 on a 50 Hz
// display and 60 on a 144 Hz one. A refresh rate of zero or less counts as unknown and is taken as
// 60.
int frame_rate_limit(FrameRateCap cap, int refresh_rate) {
    int display = refresh_rate > 0 ? refresh_rate : 60;
    switch (cap) {
        case FrameRateCap::Fps30: return std::min(30, display);
        case FrameRateCap::Fps60: return std::min(60, display);
        case FrameRateCap::Display: break;
    }
    return display;
}

const char* to_string(FrameRateCap cap) {
    switch (cap) {
        case FrameRateCap::Fps30: return "30";
        case FrameRateCap::Fps60: return "60";
        case FrameRateCap::Display: break;
    }
    return "display";
}

const char* to_string(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low: return "low";
        case GraphicsQuality::Medium: return "medium";
        case GraphicsQuality::High: return "high";
        case GraphicsQuality::Auto: break;
    }
    return "auto";
}

QualityTier tier_for(GraphicsQuality quality, QualityTier auto_tier) {
    switch (quality) {
        case GraphicsQuality::Low: return QualityTier::Low;
        case GraphicsQuality::Medium: return QualityTier::Medium;
        case GraphicsQuality::High: return QualityTier::High;
        case GraphicsQuality::Auto: break;
    }
    return auto_tier;
}

// Compares against to_string's own words, so reading and writing cannot drift apart. The match is
// exact: "High" gives nothing. A new quality must be added to this list too.
std::optional<GraphicsQuality> quality_from_string(const std::string& word) {
    for (auto q : {GraphicsQuality::Auto, GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        if (word == to_string(q)) return q;
    return std::nullopt;
}

Settings settings_from_json(const std::string& text) {
    json j = json::parse(text, nullptr, true, true);  // comments allowed, as in the scene files
    // Text such as [] or 3 is valid JSON, so parsing alone does not catch it.
    if (!j.is_object()) throw std::runtime_error("the file must hold one JSON object");
    Settings s;
    for (const SettingEntry& entry : setting_entries()) {
        // The entry holds a member pointer into Settings, and the field still has its default at
        // this point, so that default serves as the fallback. Keys that nothing looks up are
        // ignored.
        if (entry.number) s.*entry.number = number(j, entry.key, s.*entry.number, entry.lo, entry.hi);
        if (entry.toggle) s.*entry.toggle = boolean(j, entry.key, s.*entry.toggle);
    }
    if (auto it = j.find("frame_rate_cap"); it != j.end()) {
        // settings_to_json writes 30 and 60 as numbers; the quoted forms are accepted for files
        // edited by hand.
        if (*it == "30" || *it == 30) s.frame_rate_cap = FrameRateCap::Fps30;
        else if (*it == "60" || *it == 60) s.frame_rate_cap = FrameRateCap::Fps60;
        else if (*it == "display") s.frame_rate_cap = FrameRateCap::Display;
        else throw std::runtime_error("\"frame_rate_cap\" must be 30, 60 or \"display\"");
    }
    if (auto it = j.find("quality"); it != j.end()) {
        // Asking a non-string for its text would throw the JSON library's own message, so the type
        // is tested first and both mistakes end in the message below.
        auto q = it->is_string() ? quality_from_string(it->get<std::string>()) : std::nullopt;
        if (!q) throw std::runtime_error("\"quality\" must be \"auto\", \"low\", \"medium\" or \"high\"");
        s.quality = *q;
    }
    s.window_width = whole(j, "window_width", s.window_width, 320, 16384);
    s.window_height = whole(j, "window_height", s.window_height, 240, 16384);
    return s;
}

// Writes each field, defaults included, under the same keys that settings_from_json looks up; a
// key changed on one side only would make the setting fall back to its default on the next load.
std::string settings_to_json(const Settings& s) {
    json j;
    for (const SettingEntry& entry : setting_entries()) {
        if (entry.number) j[entry.key] = tidy(s.*entry.number);
        if (entry.toggle) j[entry.key] = s.*entry.toggle;
    }
    if (s.frame_rate_cap == FrameRateCap::Display) j["frame_rate_cap"] = "display";
    else j["frame_rate_cap"] = s.frame_rate_cap == FrameRateCap::Fps30 ? 30 : 60;
    j["quality"] = to_string(s.quality);
    j["window_width"] = s.window_width;
    j["window_height"] = s.window_height;
    return j.dump(2) + "\n";
}

Settings load_settings(const std::filesystem::path& file, Notices& notices) {
    SideFile side(file, "the settings file");
    // Far more than any settings file holds: a bigger one is damaged, and is not read whole.
    constexpr std::uintmax_t max_bytes = 1u << 20;
    std::optional<std::string> text = side.read_whole(max_bytes);
    std::error_code ec;
    // No text can also mean an oversized file; that case goes on into the try block, to be set
    // aside like a broken one.
    if (!text && !side.too_large()) {
        // Missing (defaults, quietly), or something that is no file: left where it is.
        if (!side.trouble().empty()) notices.say(side.trouble() + "; the game plays with the default settings");
        return {};
    }
    try {
        if (!text) throw std::runtime_error("it is larger than 1 MB");
        return settings_from_json(*text);
    } catch (const std::exception& e) {
        auto kept = file;
        kept += ".broken";
        // The error code keeps a failed rename from throwing out of this handler. The notice then
        // leaves out the part about the kept file.
        std::filesystem::rename(file, kept, ec);
        notices.say("Settings: " + file.string() + " is broken (" + e.what() + "); using the defaults" +
                    (ec ? std::string() : ", the old file is kept as " + kept.string()));
        return {};
    }
}

bool save_settings(const std::filesystem::path& file, const Settings& s, Notices& notices) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_type type = fs::status(file, ec).type();
    // status() follows links and reports a dangling one as not found, just like a missing file.
    // symlink_status() looks at the link itself and tells the two apart, so the link is refused
    // below.
    if (type == fs::file_type::not_found && fs::is_symlink(fs::symlink_status(file, ec))) type = fs::file_type::symlink;
    if (type != fs::file_type::not_found && type != fs::file_type::regular) {
        notices.say("the settings file '" + file.string() + "' is not a regular file; the settings are not saved");
        return false;
    }
    // The temporary file sits in the same folder, so the rename need not cross file systems.
    auto temp = file;
    temp += ".new";
    fs::remove(temp, ec);  // a leftover, whatever it is (a FIFO would hang a plain open)
    SideFile out(temp, "the settings file");
    if (!out.open_for_append() || !out.append(settings_to_json(s))) {
        notices.say(out.trouble() + "; the settings are not saved");
        // Until the rename, the old settings file is untouched, so a failed write costs only the
        // temporary file.
        out.close();
        fs::remove(temp, ec);
        return false;
    }
    out.close();
    fs::rename(temp, file, ec);
    if (ec) {
        notices.say("Settings: cannot replace " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace ih
