// The one table of scenario commands, and the help --help-scenario prints from it.
#include "app/runner/scenario/CommandHandlers.h"
#include "app/runner/scenario/Scenario.h"
#include "app/runner/scenario/ScenarioCommand.h"

namespace ih {

namespace {

// A double holds every 32-bit whole number exactly, so the limits below lose nothing by being kept
// as doubles.
constexpr double int_max = 2147483647.0;
// The low end comes to -2147483648. store_int casts to int32_t on the strength of this range, so
// widening it would break that cast.
constexpr NumberForm int32{true, -int_max - 1, int_max};
// For amounts that can't be negative. The top stays at the largest int because random_fixed casts
// its number to int.
constexpr NumberForm count{true, 0.0, int_max};
// Fractions are allowed. The top, a day of game time, bounds the loop in wait: 86400 s at 60
// frames a second is 5184000 frames.
constexpr NumberForm seconds{false, 0.0, 86400.0};
// Zero is let through. It can't hang a wait, which counts frames of fixed length and doesn't look
// at the time scale.
constexpr NumberForm scale{false, 0.0, 100.0};
// One range serves X, Y and Z alike. Y is checked too, although look_from uses just x and z and
// keeps the eye's height.
constexpr NumberForm coordinate{false, -1e6, 1e6};
// X means a coordinate, a time scale or a density depending on the row; the range given with the
// row is what tells them apart.
constexpr NumberForm density{false, 1.0, 4.0};

}  // namespace

// Built once, on the first call, and constant from then on. Parsed lines keep pointers to their
// rows, so the table has to stay in place for the whole run; returning a copy or rebuilding it
// would leave them dangling.
const std::vector<ScenarioCommand>& scenario_commands() {
    using namespace scenario;
    // Order matters within a verb. "print TARGET" takes any single word, so it must stay below
    // "print store" and the other print rows or it would swallow them, and "look TARGET" comes
    // first because the error text treats the first row as the start of the others. A row whose
    // form has a number needs a range as its last entry: the default runs from 0 to 0 and would
    // refuse everything but zero. That one range covers all the numbers of the row.
    static const std::vector<ScenarioCommand> table = {
        {"store", "clear", store_clear, "empty the store"},
        {"store", "int KEY N", store_int, "write a 32-bit whole number under KEY", int32},
        {"store", "string KEY [TEXT]", store_string, "write the rest of the line (or one quoted word) under KEY"},
        {"load", "SCENE", load, "load a scene by name, or a .json file relative to the script"},
        {"wait", "SECONDS", wait, "run frames of 1/60 s for that long of game time (0 to 86400)", seconds},
        {"timescale", "X", timescale, "run game time X times as fast (0 to 100)", scale},
        {"look", "TARGET", look, "stand 2 m from the target where it is in plain view, facing it"},
        {"look", "TARGET from PLACE", look_from_place, "stand where PLACE is and face the target, however far"},
        {"look", "TARGET from X Y Z", look_from_point, "stand at X Z and face the target, however far", coordinate},
        {"walk", "TARGET", walk, "walk the mesh to within 2 m of the target, then look at it"},
        {"act", "", act, "one frame, then press the action button for what the player faces"},
        {"press", "OPERATION [ARG]", press, "press the topmost active button that calls OPERATION (with ARG)"},
        {"type", "TEXT", type, "type the text on the on-screen keyboard, key by key"},
        {"random", "fixed N", random_fixed, "every random draw gives N, or its range's last value: the customers a script expects, whatever the seed", count},
        {"random", "seeded", random_seeded, "random draws come from the seeded sequence again"},
        {"online", "on|off", online, "whether the device has an internet connection"},
        {"ads", "fill on|off", ads_fill, "whether the test inventory has advertisements to show"},
        {"ads", "watch", ads_watch, "watch the full-screen advertisement on screen to its end"},
        {"ads", "close", ads_close, "close the full-screen advertisement on screen"},
        {"screen", "WxH", screen, "the headless screen size; the look ray and the UI layout follow it"},
        {"screen", "WxH at X", screen_at, "that size at X pixels per 160 dpi (1 to 4: a phone browser's pixel ratio)", density},
        {"menu", "new-gym", menu_new_gym, "the settings menu's Start a new gym, confirmed: the save cleared, the gym loads"},
        {"mark", "", mark, "log and event expectations look only at what comes after this"},
        {"print", "store", print_store, "print every key in the store"},
        {"print", "tree", print_tree, "print the scene's objects, their tags and components"},
        {"print", "positions", print_positions, "print where each top-level object stands"},
        {"print", "log", print_log, "print the log lines since the mark"},
        {"print", "events", print_events, "print the analytics events since the mark"},
        {"print", "TARGET", print_target, "print each value the target names (an object: path, tag, on/off, a UI box and a label's drawn text in pixels)"},
        {"expect", "store KEY VALUE", expect_store, "the store holds VALUE under KEY (unset: 0 or \"\")"},
        {"expect", "active TARGET on|off", expect_active, "the object's own active flag"},
        {"expect", "text TARGET [TEXT]", expect_text, "the object's text label, or the first in its children"},
        {"expect", "log info|error TEXT", expect_log, "the line was logged at that level since the mark"},
        {"expect", "no-log info|error TEXT", expect_no_log, "the line was not logged at that level since the mark"},
        {"expect", "event NAME [COUNT]", expect_event, "the analytics event came since the mark (COUNT times)", count},
        {"expect", "no-event NAME", expect_no_event, "the analytics event did not come since the mark"},
        {"expect", "value TARGET VALUE", expect_value, "the field reads VALUE (a float within a relative 1e-4)"},
        {"expect", "copies TEMPLATE N", expect_copies, "N copies of the template are in the scene", count},
        {"expect", "onscreen TARGET", expect_onscreen, "its UI box is on screen, clear of the banner, big enough, uncovered"},
    };
    return table;
}

// Goes over the table twice, once to find the longest form and once to print each row padded to
// it, so the help texts line up in one column. A new row shows up here without further work, but
// the notes on targets and exit codes at the end are written by hand and must be kept in step with
// the runner.
std::string scenario_help_text() {
    std::size_t width = 0;
    for (const ScenarioCommand& c : scenario_commands()) width = std::max(width, c.form().size());
    std::string text = "Scenario commands, one a line ('#' starts a comment: a line whose first word starts with it, or a lone '#' after a command):\n";
    for (const ScenarioCommand& c : scenario_commands()) {
        std::string form = c.form();
        // The width is the largest size among these same forms, so the unsigned subtraction can't
        // wrap and at least two blanks are left. With the longest form, "expect no-log info|error
        // TEXT", at 29 letters, "mark" is followed by 27 blanks.
        text += "  " + form + std::string(width + 2 - form.size(), ' ') + std::string(c.help) + '\n';
    }
    // A raw string, printed as it stands: the line break right after the opening bracket gives the
    // blank line between the table and the notes, and rewrapping the text changes the output.
    text += R"(
TARGET is tag:TAG (the nearest active object with that tag whose collider, if it has one, is on),
path:A/B/C, or Type.Field[.Field][i] (a field of the scene's component of that type, followed
through references; every object also has active and position, every component enabled).
{Type.Field} in an argument is replaced by that field's value before its number is checked.
A failed expectation (a missing target too) prints FILE:LINE: expected ..., got ... and the run
exits 1; a line that fits no form, a number out of its range or anything else that stops a
command prints FILE:LINE: ... and the run exits 2.
)";
    return text;
}

}  // namespace ih
