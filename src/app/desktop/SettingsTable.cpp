/*
 * Steps, labels and formats the player's settings from one constant table. A caller names a row,
 * setting_entry finds its entry by a linear search, and the entry's kind and shown decide how the
 * value in Settings is changed or put into words. Number and toggle rows reach their field through
 * a member pointer; choice rows carry none and are told apart by their row instead. The menu's
 * actions have no entry, so adjusting them does nothing and their value is empty.
 */
#include "app/desktop/SettingsTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace ih {

namespace {

using K = SettingEntry::Kind;
using S = SettingEntry::Shown;
using L = SettingsLimits;

// Filled by position: a toggle must pass nullptr and three zeros to reach its own pointer, and a
// last false clears on_phones. Kind and shown must match the pointer that is set, since both are
// followed without a null check.
const SettingEntry entries[] = {
    {SettingRow::Sensitivity, "look_sensitivity", "Look sensitivity", K::Number, S::Decimal, &Settings::look_sensitivity,
     L::min_sensitivity, L::max_sensitivity, 0.1f},
    {SettingRow::Invert, "invert_look", "Invert look", K::Toggle, S::OnOff, nullptr, 0, 0, 0, &Settings::invert_look},
    {SettingRow::DeadZone, "joystick_dead_zone", "Joystick dead zone", K::Number, S::Percent, &Settings::joystick_dead_zone,
     0.0f, L::max_dead_zone, 0.05f},
    {SettingRow::ControlSize, "control_size", "On-screen control size", K::Number, S::Percent, &Settings::control_size,
     L::min_control_size, L::max_control_size, 0.1f},
    {SettingRow::Volume, "sound_volume", "Sound volume", K::Number, S::PercentOrMuted, &Settings::sound_volume, 0.0f, 1.0f,
     0.1f},
    {SettingRow::FrameCap, "frame_rate_cap", "Frame rate cap", K::Choice, S::Word},
    {SettingRow::Quality, "quality", "Graphics quality", K::Choice, S::Word},
    {SettingRow::Fullscreen, "fullscreen", "Full screen", K::Toggle, S::OnOff, nullptr, 0, 0, 0, &Settings::fullscreen,
     false},
    {SettingRow::Pointer, "next_step_pointer", "Point to the next step", K::Toggle, S::OnOff, nullptr, 0, 0, 0,
     &Settings::next_step_pointer},
};

float step(float v, float by, int dir, float lo, float hi) {
    float n = std::round((v + by * dir) / by) * by;
    return std::clamp(n, lo, hi);
}

// Rounded, not cut, so a product just under 30 still reads 30%.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

std::string choice_word(const Settings& s, SettingRow row) {
    if (row == SettingRow::FrameCap)
        return s.frame_rate_cap == FrameRateCap::Display ? "Display" : std::string(to_string(s.frame_rate_cap)) + " fps";
    // Any row but the frame cap is taken for the quality, whose word must start with a lowercase
    // letter.
    std::string word = to_string(s.quality);
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

void cycle_choice(Settings& s, SettingRow row, int direction) {
    if (row == SettingRow::FrameCap) {
        // Adding 2 modulo 3 goes back one without turning negative: 0 becomes 2. The 3 here and
        // the 4 below must match the number of values in each enum.
        int i = (static_cast<int>(s.frame_rate_cap) + (direction < 0 ? 2 : 1)) % 3;
        s.frame_rate_cap = static_cast<FrameRateCap>(i);
    } else {
        int i = (static_cast<int>(s.quality) + (direction < 0 ? 3 : 1)) % 4;
        s.quality = static_cast<GraphicsQuality>(i);
    }
}

}  // namespace

std::span<const SettingEntry> setting_entries() { return entries; }

const SettingEntry* setting_entry(SettingRow row) {
    auto it = std::find_if(std::begin(entries), std::end(entries), [row](const SettingEntry& entry) { return entry.row == row; });
    return it == std::end(entries) ? nullptr : &*it;
}

void adjust_setting(Settings& s, SettingRow row, int direction) {
    const SettingEntry* entry = setting_entry(row);
    if (!entry) return;
    switch (entry->kind) {
        case K::Number: s.*entry->number = step(s.*entry->number, entry->step, direction, entry->lo, entry->hi); break;
        case K::Toggle: s.*entry->toggle = !(s.*entry->toggle); break;
        case K::Choice: cycle_choice(s, row, direction); break;
    }
}

std::string setting_label(SettingRow row) {
    if (const SettingEntry* entry = setting_entry(row)) return entry->label;
    switch (row) {
        case SettingRow::NewGym: return "Start a new gym";
        case SettingRow::Resume: return "Resume";
        case SettingRow::Quit: return "Quit game";
        default: return "";
    }
}

std::string setting_value(const Settings& s, SettingRow row) {
    const SettingEntry* entry = setting_entry(row);
    if (!entry) return "";
    switch (entry->shown) {
        case S::Decimal: {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", s.*entry->number);
            return text;
        }
        case S::Percent: return percent(s.*entry->number);
        // Stepping 0.1 down by 0.1 lands on 0, which reads as Muted.
        case S::PercentOrMuted: return s.*entry->number <= 0.0f ? "Muted" : percent(s.*entry->number);
        case S::OnOff: return s.*entry->toggle ? "On" : "Off";
        case S::Word: return choice_word(s, row);
    }
    return "";
}

}  // namespace ih
