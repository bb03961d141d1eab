/*
 * Turns the program's arguments into Options by way of one table, whose rows hold a flag's name,
 * value placeholder, help text and a take function. parse_command_line() finds the row for each
 * argument, fetches a value if the row names one, and calls take, which stores the result and
 * returns an empty string or the tail of an error message. Parsing stops at the first error; rules
 * between flags are checked once all of them have been read. usage_text() prints the same table,
 * so a new row is both parsed and documented.
 */
#include "app/runner/CommandLine.h"

// Index of this file:
// [SECTION] reading values: numbers, sizes, clicks, touches, words
// [SECTION] the table of flags
// [SECTION] usage and parsing

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "platform/text/ReadNumber.h"

namespace ih {

// [SECTION] reading values: numbers, sizes, clicks, touches, words

namespace {

// Succeeds only if the whole text is one number: "12px" stops at the p, short of the end, and
// fails. Since out may already have been written by then, callers must not use it after a false.
template <class T>
bool parse_number(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* last = text.data() + text.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = read_real(text.data(), last, out);
    else
        r = std::from_chars(text.data(), last, out);
    return r.ec == std::errc() && r.ptr == last;
}

// Takes 0 up to and including 86400 seconds, which is one day. A number refused for its range has
// already been stored in out.
bool parse_seconds(std::string_view text, double& out) {
    return parse_number(text, out) && std::isfinite(out) && out >= 0.0 && out <= 86400.0;
}

// "WxH", each side 64 to 32768 pixels; the window then refuses what its graphics cannot draw.
bool parse_size(const std::string& text, int& w, int& h) {
    // Splits at the first x. "1280x720x2" leaves "720x2" for the height, which parse_number
    // refuses because of the trailing characters.
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::string_view all(text);
    return parse_number(all.substr(0, x), w) && parse_number(all.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 32768 && h <= 32768;
}

// "X,Y" or "X,Y@SECONDS".
bool parse_press(const std::string& text, Options::Press& out) {
    std::string_view all(text);
    auto at = all.find('@');
    if (at != std::string_view::npos) {
        if (!parse_seconds(all.substr(at + 1), out.at)) return false;
        all = all.substr(0, at);
    }
    auto comma = all.find(',');
    if (comma == std::string_view::npos) return false;
    // Infinity would pass the tests against 0, so finiteness is checked separately.
    return parse_number(all.substr(0, comma), out.x) && parse_number(all.substr(comma + 1), out.y) &&
           std::isfinite(out.x) && std::isfinite(out.y) && out.x >= 0 && out.y >= 0;
}

// "KIND,FINGER,X,Y" or "...@SECONDS".
bool parse_touch(const std::string& text, Options::Touch& out) {
    // Only the first two commas are split here: "down,0,100,200@2" gives the kind, finger 0 and
    // "100,200@2", which parse_press reads. If the first comma is missing, second becomes npos
    // too, so one test covers both.
    auto first = text.find(','), second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos) return false;
    std::string kind = text.substr(0, first);
    if (kind == "down") out.kind = Options::Touch::Kind::Down;
    else if (kind == "move") out.kind = Options::Touch::Kind::Move;
    else if (kind == "up") out.kind = Options::Touch::Kind::Up;
    else return false;
    Options::Press where;
    if (!parse_number(std::string_view(text).substr(first + 1, second - first - 1), out.finger) || out.finger < 0 ||
        out.finger > 9 || !parse_press(text.substr(second + 1), where))
        return false;
    out.x = where.x;
    out.y = where.y;
    out.at = where.at;
    return true;
}

// Builds the end of a message, such as: must be fill or nofill, got "x". parse_command_line puts
// the flag's name in front.
std::string got(const std::string& what, const std::string& value) { return what + ", got \"" + value + "\""; }

// One of a few words; `set` takes the index of the one given.
template <class Set>
std::string one_of(std::initializer_list<const char*> words, const std::string& value, const std::string& error, Set set) {
    // The position in the list is what set receives, so reordering the words at a call changes
    // their meaning there. Matching is exact, capitals included, and set is not called when
    // nothing matches.
    int i = 0;
    for (const char* w : words) {
        if (value == w) {
            set(i);
            return "";
        }
        ++i;
    }
    return got(error, value);
}

// A flag without a value: it turns its option on.
template <bool Options::*option>
std::string turn_on(Options& o, const std::string&) {
    // The option is a template argument, so each one gets a function of its own with the same two
    // parameters as the other take functions and can stand directly in the table.
    o.*option = true;
    return "";
}

// A value kept as it is given.
template <auto option>
std::string keep(Options& o, const std::string& v) {
    o.*option = v;
    return "";
}

// Text left over after the digits is an error, as is a number too large for the seed.
std::string take_seed(Options& o, const std::string& v) {
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
    if (ec != std::errc() || end != v.data() + v.size())
        return got("needs a whole number from 0 to 18446744073709551615", v);
    // Tells an explicit --seed 0 from no flag at all, as the seed alone could not.
    o.seed_given = true;
    return "";
}

std::string take_log_level(Options& o, const std::string& v) {
    // The word none is no level of its own: it sets log_quiet and leaves log_level as it was.
    return one_of({"info", "error", "none"}, v, "must be info, error or none", [&](int i) {
        if (i == 2) o.log_quiet = true;
        else o.log_level = i == 0 ? LogLevel::Info : LogLevel::Error;
    });
}

std::string take_press(Options& o, const std::string& v) {
    Options::Press press;
    if (!parse_press(v, press)) return got("needs X,Y or X,Y@SECONDS in window pixels", v);
    // Each use of the flag appends, so presses stay in command-line order. The value is read into
    // a local first, so a refused one does not reach the list.
    o.presses.push_back(press);
    return "";
}

std::string take_touch(Options& o, const std::string& v) {
    Options::Touch touch;
    if (!parse_touch(v, touch))
        return got("needs down|move|up,FINGER,X,Y or ...@SECONDS, finger 0 to 9, in window pixels", v);
    // Appended in command-line order and only after a full parse, as for presses.
    o.touches.push_back(touch);
    return "";
}

}  // namespace

// [SECTION] the table of flags

const std::vector<CommandLineFlag>& command_line_flags() {
    using O = Options;
    using S = const std::string&;
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid.
    // --help has to remain the first row because find_flag() maps -h to the front. A closing true
    // marks a flag that needs the window, which combination_error() refuses together with
    // --headless.
    static const std::vector<CommandLineFlag> table = {
        {"--help", "", "", "show this text and exit", turn_on<&O::help>},
        {"--version", "", "", "show the version and exit", turn_on<&O::version>},
        {"--help-scenario", "", "", "list the scenario commands and exit", turn_on<&O::help_scenario>},
        {"--data-dir", "DIR", "a directory",
         "keep the save, analytics, settings and the log all in DIR (default: the save and analytics in "
         "$XDG_DATA_HOME/ironhouse, settings in $XDG_CONFIG_HOME/ironhouse, the log in $XDG_STATE_HOME/ironhouse; "
         "~/.local/share, ~/.config and ~/.local/state when those are not set)",
         [](O& o, S v) {
             // Both returns are spelled as std::string because a lambda without a declared return
             // type needs them to agree. On success the comma stores v, then yields the empty
             // string that means no error.
             if (v.empty()) return std::string("needs a directory");
             return o.data_dir = v, std::string();
         }},
        {"--seed", "N", "a number", "seed for the game's random numbers (default 0)", take_seed},
        {"--log-level", "LEVEL", "info, error or none",
         "console log level: info, error (default) or none; the log file always gets every line", take_log_level},
        {"--offline", "", "", "behave as if the device had no internet connection", turn_on<&O::offline>},
        {"--ads", "fill|nofill", "fill or nofill", "whether the test advertisements are there to show (default fill)",
         [](O& o, S v) {
             // Index 0 is fill, so nofill at index 1 turns the option off.
             return one_of({"fill", "nofill"}, v, "must be fill or nofill", [&](int i) { o.ads_fill = i == 0; });
         }},
        {"--assets", "DIR", "a directory", "take scenes from DIR/scenes instead of the bundled assets", keep<&O::asset_dir>},
        {"--size", "WxH", "a size like 1280x720", "open the window at that size (default: the size it had last time)",
         [](O& o, S v) {
             return parse_size(v, o.window_width, o.window_height)
                        ? std::string()
                        : got("needs WIDTHxHEIGHT in pixels, each 64 to 32768, like 1280x720", v);
         },
         true},
        {"--fullscreen", "", "", "start in full screen (F11 or Alt+Enter switches while playing)",
         turn_on<&O::fullscreen>, true},
        {"--opengl-es", "", "", "draw with OpenGL ES 3.0, the phones' graphics, instead of OpenGL 3.3",
         turn_on<&O::opengl_es>, true},
        {"--quality", "TIER", "auto, low, medium or high",
         "graphics quality for this run: auto, low, medium or high (default: the settings menu's; auto is low on a "
         "software renderer)",
         [](O& o, S v) {
             // The index is ignored because the option stores the word itself.
             return one_of({"auto", "low", "medium", "high"}, v, "must be auto, low, medium or high",
                           [&](int) { o.quality = v; });
         },
         true},
        {"--scene", "NAME|FILE.json", "a scene name or a .json file",
         "start in another scene: a name from the scenes folder or a .json file (for development; the game starts "
         "with the privacy-policy consent, then the gym)",
         [](O& o, S v) {
             if (v.empty()) return std::string("needs a scene name or a .json file");
             return o.scene = v, std::string();
         },
         true},
        {"--after", "SECONDS", "a number of seconds", "stop after that many seconds of game time, run at 60 frames a second",
         [](O& o, S v) {
             return parse_seconds(v, o.after) ? std::string() : got("needs a number of seconds from 0 to 86400", v);
         },
         true},
        {"--screenshot", "FILE.png", "a .png file",
         "with --after: write what the window shows then to FILE.png and exit; with a script in the window: write the "
         "last frame when it ends",
         [](O& o, S v) {
             // At least one character must come before the ending: "a.png" passes and ".png" does
             // not. Testing the length first also keeps size() - 4 from wrapping round on a
             // shorter name.
             if (v.size() < 5 || v.substr(v.size() - 4) != ".png") return got("needs a file name ending in .png", v);
             // Found out now, not after the whole run, when the picture could not be written.
             std::filesystem::path folder = std::filesystem::path(v).parent_path();
             // With an error code, a folder that cannot be looked up counts as no directory
             // instead of throwing. A bare file name has an empty folder part and skips the check.
             std::error_code ec;
             if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
                 return got("needs a folder that exists to write into", v);
             return o.screenshot = v, std::string();
         },
         true},
        {"--press-at", "X,Y[@S]", "X,Y",
         "click at window pixel X,Y after S seconds of game time (default 0.5; with a script: since it began); "
         "repeatable, for tests",
         take_press, true},
        {"--touch", "KIND,F,X,Y[@S]", "KIND,FINGER,X,Y",
         "finger F (0 to 9) comes down, moves or comes up (KIND down, move or up) at window pixel X,Y after S seconds, "
         "as --press-at; repeatable, several fingers at once, for tests",
         take_touch, true},
        {"--scenario", "FILE", "a file",
         "run a scenario script and exit 0 when every expectation held, 1 when one failed; in the window at play speed "
         "(after --scene, when given), with --headless as fast as the machine goes",
         keep<&O::scenario>},
        {"--autoplay", "", "",
         "play the bundled autoplay script, from buying the gym to the first workouts: in the window at play speed, "
         "or with --headless",
         turn_on<&O::autoplay>},
        {"--headless", "", "", "run without a window (needs --scenario or --autoplay)", turn_on<&O::headless>},
    };
    return table;
}

// [SECTION] usage and parsing

namespace {

// Words of `text` in lines of at most `width` after an indent of `indent` (the first line's
// indent is already written).
std::string wrap(std::string_view text, std::size_t indent, std::size_t width) {
    // A line is collected in line and moves to out only when the next word does not fit. With
    // indent 4 and width 10, "ab cd efg" keeps "ab cd" (4 + 2 + 1 + 2 = 9) and breaks before "efg"
    // (4 + 5 + 1 + 3 = 13).
    std::string out, line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(i, end - i);
        // An empty line is not broken, so a word longer than the width stands whole on a line of
        // its own.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        i = end + 1;
    }
    return out + line + "\n";
}

// The whole argument must equal a name, so "--seed=5" is unknown: a value has to be a separate
// argument. Returns null when no row matches.
const CommandLineFlag* find_flag(const std::string& arg) {
    if (arg == "-h") return &command_line_flags().front();
    for (const CommandLineFlag& f : command_line_flags())
        if (f.name == arg) return &f;
    return nullptr;
}

std::string joined_window_flags() {
    std::vector<std::string_view> names;
    for (const CommandLineFlag& f : command_line_flags())
        if (f.window) names.push_back(f.name);
    std::string out;
    // Puts " and " before the last name and commas between the others: three names read "a, b and
    // c", two read "a and b".
    for (std::size_t i = 0; i < names.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    return out;
}

// The rules between flags, once each flag has been read.
std::string combination_error(const Options& o, bool window_flags) {
    // The first broken rule is the one reported: --headless with --size and no script gets this
    // message, not the one about the missing script.
    if (o.headless && window_flags) return joined_window_flags() + " are for the window, not --headless";
    if (o.autoplay && !o.scenario.empty()) return "--autoplay plays its own script: leave out --scenario";
    if (o.headless && !o.scripted()) return "--headless needs --scenario FILE or --autoplay";
    if (o.scripted() && o.after >= 0) return "--after is for free play: a script (--scenario, --autoplay) ends by itself";
    // --after 0 counts as given, since parse_seconds lets no negative number through and a
    // negative value can thus mean that the flag was absent.
    bool timed = o.after >= 0 || o.scripted();
    const char* needs = " needs --after SECONDS or a script (--scenario, --autoplay)";
    if (!o.screenshot.empty() && !timed) return std::string("--screenshot") + needs;
    if (!o.presses.empty() && !timed) return std::string("--press-at") + needs;
    if (!o.touches.empty() && !timed) return std::string("--touch") + needs;
    return "";
}

}  // namespace

std::string usage_text() {
    // Finds the widest flag with its placeholder, so that all help texts start in one column.
    // "--seed N" counts 6 + 1 + 1 = 8.
    std::size_t column = 0;
    for (const CommandLineFlag& f : command_line_flags())
        column = std::max(column, f.name.size() + (f.value.empty() ? 0 : 1 + f.value.size()));
    column += 3;  // two before, one after
    std::string text = "Usage: ironhouse [OPTIONS]\n\nIronhouse: take over an empty gym and run it.\n\nOptions:\n";
    for (const CommandLineFlag& f : command_line_flags()) {
        std::string left = "  " + std::string(f.name) + (f.value.empty() ? "" : " " + std::string(f.value));
        // column exceeds the longest left part by at least one, so the unsigned subtraction cannot
        // wrap and a space is always left. The 96 includes the indent, as wrap() counts it.
        text += left + std::string(column - left.size(), ' ') + wrap(f.help, column, 96);
    }
    return text + R"(
A script (--scenario, --autoplay) without --data-dir uses a fresh temporary store, so it never
touches your save; --autoplay needs a store where the gym is not bought yet. In the window, Esc
or closing it stops the script.

Exit status: 0 success, 1 a scenario expectation failed (or the script was stopped), 2 bad
flags, a broken scene file or a damaged save file.
)";
}

// Starts after the program's name in argv[0]. Options read before an error stay in the result, so
// a caller has to look at error first.
ParseResult parse_command_line(int argc, const char* const* argv) {
    ParseResult r;
    bool window_flags = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const CommandLineFlag* flag = find_flag(arg);
        if (!flag) {
            r.error = "unknown option \"" + arg + "\"";
            return r;
        }
        std::string value;
        if (!flag->value.empty()) {
            // The next argument is taken as the value whatever it looks like: in "--seed
            // --offline" the second word goes to take_seed, which refuses it.
            if (i + 1 >= argc) {
                r.error = arg + " needs " + std::string(flag->needs);
                return r;
            }
            value = argv[++i];
        }
        // An empty string means the value was taken. Otherwise the flag's name and the returned
        // text make up the whole message.
        if (std::string wrong = flag->take(r.options, value); !wrong.empty()) {
            r.error = arg + " " + wrong;
            return r;
        }
        // Only noted here, because --headless may still follow later on the line.
        window_flags = window_flags || flag->window;
    }
    // Runs after the loop, so the order of the flags makes no difference to these rules. An empty
    // result leaves error empty, which means success.
    r.error = combination_error(r.options, window_flags);
    return r;
}

}  // namespace ih
