#pragma once
// The settings the player changes, one row each: its key in settings.json, its label in the
// menu, and how it steps and shows. The file's reading and writing and the menu's rows, arrows,
// labels and values all read this table; a new setting is one row here and a field in Settings.
#include <span>
#include <string>

#include "app/desktop/Settings.h"

namespace ih {

// The menu's rows, top to bottom: the settings first, then the three actions.
enum class SettingRow { Sensitivity, Invert, DeadZone, ControlSize, Volume, FrameCap, Quality, Fullscreen, Pointer, NewGym, Resume, Quit };

struct SettingEntry {
    enum class Kind {
        Number,  // a float stepped by `step` between `lo` and `hi`
        Toggle,  // on or off
        Choice,  // one of a few words (the frame cap, the quality), cycled
    };
    enum class Shown { Decimal, Percent, PercentOrMuted, OnOff, Word };

    SettingRow row;
    const char* key;    // in settings.json
    const char* label;  // in the menu
    Kind kind;
    Shown shown;
    float Settings::*number = nullptr;
    float lo = 0.0f, hi = 0.0f, step = 0.0f;
    bool Settings::*toggle = nullptr;
    bool on_phones = true;  // false: a desktop window's setting, left out of a phone's menu
};

// Every setting in the menu's order.
std::span<const SettingEntry> setting_entries();
// The row's setting; null for the actions.
const SettingEntry* setting_entry(SettingRow row);

// One step of a row's value in `direction` (-1 or +1); toggles and choices cycle.
void adjust_setting(Settings& s, SettingRow row, int direction);
std::string setting_label(SettingRow row);
std::string setting_value(const Settings& s, SettingRow row);

}  // namespace ih
