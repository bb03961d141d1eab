/*
 * Turns argv into a ParseResult and holds the help text. Parsing makes one pass over the
 * arguments, using small parsers for numbers, sizes, clicks and touches, and gives up at the first
 * bad one with a message in the result's error. Only when every argument has been read are the
 * flags checked against each other, because they may come in any order. Nothing here prints or
 * exits: an empty error means the options can be used, and after an error they may be only partly
 * filled in.
 */
#include "app/core/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace ih {

// The raw string is printed as it stands, so its line breaks and column alignment are part of the
// output. Nothing ties it to the parser: a flag added, renamed or given a new range in
// parse_command_line has to be changed here by hand, along with the limits quoted in the error
// messages.
std::string usage_text() {
    return R"(Usage: ironhouse [OPTIONS]

Ironhouse: take over an empty gym and run it.

Options:
  --help                 show this text and exit
  --version              show the version and exit
  --data-dir DIR         keep the save, analytics, settings and the log all in DIR (default:
                         the save and analytics in $XDG_DATA_HOME/ironhouse, settings in
                         $XDG_CONFIG_HOME/ironhouse, the log in $XDG_STATE_HOME/ironhouse;
                         ~/.local/share, ~/.config and ~/.local/state when those are not set)
  --seed N               seed for the game's random numbers (default 0)
  --log-level LEVEL      console log level: info, error (default) or none; the log file
                         always gets every line
  --offline              behave as if the device had no internet connection
  --ads fill|nofill      whether the test advertisements are there to show (default fill)
  --assets DIR           take scenes from DIR/scenes instead of the bundled assets
  --size WxH             open the window at that size (default: the size it had last time)
  --fullscreen           start in full screen (F11 or Alt+Enter switches while playing)
  --opengl-es            draw with OpenGL ES 3.0, the phones' graphics, instead of OpenGL 3.3
  --scene NAME|FILE      start in another scene: a name from the scenes folder or a .json file
                         (for development; the game starts with the privacy-policy consent,
                         then the gym)
  --after SECONDS        stop after that many seconds of game time, run at 60 frames a second
  --screenshot FILE.png  with --after: write what the window shows then to FILE.png and exit;
                         with a script in the window: write the last frame when it ends
  --press-at X,Y[@S]     click at window pixel X,Y after S seconds of game time (default 0.5;
                         with a script: since it began); repeatable, for tests
  --touch KIND,F,X,Y[@S] finger F (0 to 9) comes down, moves or comes up (KIND down, move or
                         up) at window pixel X,Y after S seconds, as --press-at; repeatable,
                         several fingers at once, for tests
  --scenario FILE        run a scenario script and exit 0 when every expectation held, 1 when
                         one failed; in the window at play speed (after --scene, when given),
                         with --headless as fast as the machine goes
  --autoplay             play the bundled autoplay script, from buying the gym to the first
                         workouts: in the window at play speed, or with --headless
  --headless             run without a window (needs --scenario or --autoplay)

A script (--scenario, --autoplay) without --data-dir uses a fresh temporary store, so it never
touches your save; --autoplay needs a store where the gym is not bought yet. In the window, Esc
or closing it stops the script.

Exit status: 0 success, 1 a scenario expectation failed (or the script was stopped), 2 bad
flags, a broken scene file or a damaged save file.
)";
}

namespace {

// Reads the whole of text as one number. std::from_chars ignores the locale and takes no leading
// space or plus sign, so " 5" and "+5" fail. On false, out may still have changed: "12px" stores
// 12 before the leftover "px" is noticed, so callers must not use out after a failure.
template <class T>
bool parse_number(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check is what rejects trailing characters; ec alone reports only text that does not
    // start with a number or a value too big for T.
    return ec == std::errc() && end == text.data() + text.size();
}

// Accepts 0 up to 86400, which is one day. The finite check is needed because from_chars reads
// "inf" and "nan" as valid floating-point numbers.
bool parse_seconds(std::string_view text, double& out) {
    return parse_number(text, out) && std::isfinite(out) && out >= 0.0 && out <= 86400.0;
}

// "WxH", each side 64 to 16384 pixels.
bool parse_size(const std::string& text, int& w, int& h) {
    // Splits at the first x: "1280x720" gives "1280" and "720". "1280x" fails on the empty second
    // half, and "1280x720x2" fails because "720x2" is not wholly a number.
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::string_view all(text);
    return parse_number(all.substr(0, x), w) && parse_number(all.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 16384 && h <= 16384;
}

// "X,Y" or "X,Y@SECONDS".
bool parse_press(const std::string& text, Options::Press& out) {
    std::string_view all(text);
    auto at = all.find('@');
    // The time is cut off first, so that the y part ends where its number ends. For "100,200@2"
    // this sets at to 2 and leaves "100,200". Without an @, out.at keeps the value it came in
    // with, which is the default of 0.5 for a fresh Press.
    if (at != std::string_view::npos) {
        if (!parse_seconds(all.substr(at + 1), out.at)) return false;
        all = all.substr(0, at);
    }
    auto comma = all.find(',');
    if (comma == std::string_view::npos) return false;
    // Fractions of a pixel are allowed, negative positions are not. There is no upper limit here,
    // since the window's size is not known while parsing.
    return parse_number(all.substr(0, comma), out.x) && parse_number(all.substr(comma + 1), out.y) &&
           std::isfinite(out.x) && std::isfinite(out.y) && out.x >= 0 && out.y >= 0;
}

// "KIND,FINGER,X,Y" or "...@SECONDS".
bool parse_touch(const std::string& text, Options::Touch& out) {
    // When there is no first comma, second becomes npos as well, so the single test below covers
    // both missing commas.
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

}  // namespace

// Flags given twice are not an error: a later value replaces the earlier one, while --press-at and
// --touch add to their lists in the order given.
ParseResult parse_command_line(int argc, const char* const* argv) {
    ParseResult r;
    // A reference into the result, so every early return below also carries the options read so
    // far.
    Options& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Fetches the argument after the current flag and moves i past it, so the loop does not
        // read it again as a flag. It takes whatever comes next, even text starting with dashes.
        // At the end of argv it fills in the error and returns nothing, and the caller must then
        // return r at once.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                r.error = arg + " needs " + what;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            // Does not stop the parsing, so a bad flag further on still sets an error beside help.
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--offline") {
            o.offline = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--ads") {
            auto v = value("fill or nofill");
            if (!v) return r;
            if (*v == "fill") o.ads_fill = true;
            else if (*v == "nofill") o.ads_fill = false;
            else {
                r.error = "--ads must be fill or nofill, got \"" + *v + "\"";
                return r;
            }
        } else if (arg == "--scenario") {
            auto v = value("a file");
            if (!v) return r;
            o.scenario = *v;
        } else if (arg == "--data-dir") {
            auto v = value("a directory");
            if (!v) return r;
            // An empty path in Options stands for the default folder, so an empty value is refused
            // here instead of quietly falling back to that folder.
            if (v->empty()) {
                r.error = "--data-dir needs a directory";
                return r;
            }
            o.data_dir = *v;
        } else if (arg == "--assets") {
            auto v = value("a directory");
            if (!v) return r;
            o.asset_dir = *v;
        } else if (arg == "--seed") {
            auto v = value("a number");
            if (!v) return r;
            uint64_t seed = 0;
            // Reading into an unsigned type makes from_chars refuse a minus sign, and a number
            // beyond 64 bits reports out of range instead of wrapping round. An empty value fails
            // too.
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
            if (ec != std::errc() || end != v->data() + v->size()) {
                r.error = "--seed needs a whole number from 0 to 18446744073709551615, got \"" + *v + "\"";
                return r;
            }
            o.seed = seed;
            // Lets later code tell an explicit --seed 0 from no seed at all, as both leave seed at
            // 0.
            o.seed_given = true;
        } else if (arg == "--log-level") {
            auto v = value("info, error or none");
            if (!v) return r;
            // Silence is a flag of its own: none leaves log_level as it was.
            if (*v == "info") o.log_level = LogLevel::Info;
            else if (*v == "error") o.log_level = LogLevel::Error;
            else if (*v == "none") o.log_quiet = true;
            else {
                r.error = "--log-level must be info, error or none, got \"" + *v + "\"";
                return r;
            }
        } else if (arg == "--size") {
            auto v = value("a size like 1280x720");
            if (!v) return r;
            if (!parse_size(*v, o.window_width, o.window_height)) {
                r.error = "--size needs WIDTHxHEIGHT in pixels, each 64 to 16384, like 1280x720, got \"" + *v + "\"";
                return r;
            }
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--opengl-es") {
            o.opengl_es = true;
        } else if (arg == "--scene") {
            auto v = value("a scene name or a .json file");
            if (!v) return r;
            // An empty scene means that none was asked for, and the check of the window flags
            // further down relies on that.
            if (v->empty()) {
                r.error = "--scene needs a scene name or a .json file";
                return r;
            }
            o.scene = *v;
        } else if (arg == "--screenshot") {
            auto v = value("a .png file");
            if (!v) return r;
            // The length test comes first because size() - 4 would wrap round on a shorter name.
            // Five characters is the least that leaves a name before the ending: "a.png" passes,
            // ".png" does not. The comparison is case-sensitive, so "a.PNG" is refused.
            if (v->size() < 5 || v->substr(v->size() - 4) != ".png") {
                r.error = "--screenshot needs a file name ending in .png, got \"" + *v + "\"";
                return r;
            }
            o.screenshot = *v;
        } else if (arg == "--after") {
            auto v = value("a number of seconds");
            if (!v) return r;
            // Zero is a valid value, so "not given" is the negative default, and the checks below
            // compare with 0 and not for truth.
            if (!parse_seconds(*v, o.after)) {
                r.error = "--after needs a number of seconds from 0 to 86400, got \"" + *v + "\"";
                return r;
            }
        } else if (arg == "--press-at") {
            auto v = value("X,Y");
            if (!v) return r;
            Options::Press press;
            if (!parse_press(*v, press)) {
                r.error = "--press-at needs X,Y or X,Y@SECONDS in window pixels, got \"" + *v + "\"";
                return r;
            }
            o.presses.push_back(press);
        } else if (arg == "--touch") {
            auto v = value("KIND,FINGER,X,Y");
            if (!v) return r;
            Options::Touch touch;
            if (!parse_touch(*v, touch)) {
                r.error = "--touch needs down|move|up,FINGER,X,Y or ...@SECONDS, finger 0 to 9, in window pixels, got \"" +
                          *v + "\"";
                return r;
            }
            o.touches.push_back(touch);
        } else {
            r.error = "unknown option \"" + arg + "\"";
            return r;
        }
    }
    // Works out whether a window flag was given by comparing each option with its default. The
    // width alone is enough for --size, since parse_size accepts nothing below 64. A new window
    // flag has to be added here and to the message below.
    bool window_flags = o.window_width > 0 || o.fullscreen || o.opengl_es || !o.scene.empty() || !o.screenshot.empty() ||
                        o.after >= 0 || !o.presses.empty() || !o.touches.empty();
    // These checks run from the plainest conflict to the finest, and the first that fails is the
    // one reported. "--headless --fullscreen" therefore complains about --fullscreen, not about
    // the missing script.
    if (o.headless && window_flags) {
        r.error = "--size, --fullscreen, --opengl-es, --scene, --after, --screenshot, --press-at and --touch are for the window, "
                  "not --headless";
        return r;
    }
    if (o.autoplay && !o.scenario.empty()) {
        r.error = "--autoplay plays its own script: leave out --scenario";
        return r;
    }
    if (o.headless && !o.scripted()) {
        r.error = "--headless needs --scenario FILE or --autoplay";
        return r;
    }
    if (o.scripted() && o.after >= 0) {
        r.error = "--after is for free play: a script (--scenario, --autoplay) ends by itself";
        return r;
    }
    // A picture, a click or a touch needs a run with a set end: a time limit or a script. Only the
    // first problem is reported, so with both --screenshot and --press-at the message names
    // --screenshot.
    if (!o.screenshot.empty() && o.after < 0 && !o.scripted())
        r.error = "--screenshot needs --after SECONDS or a script (--scenario, --autoplay)";
    else if (!o.presses.empty() && o.after < 0 && !o.scripted())
        r.error = "--press-at needs --after SECONDS or a script (--scenario, --autoplay)";
    else if (!o.touches.empty() && o.after < 0 && !o.scripted())
        r.error = "--touch needs --after SECONDS or a script (--scenario, --autoplay)";
    return r;
}

}  // namespace ih
