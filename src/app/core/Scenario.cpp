/*
 * Reads a scenario script and plays it against a running engine. Parsing splits the lines into
 * words and checks their form and numbers before anything runs, except for numbers holding a
 * {Type.Field} placeholder, which wait until their line executes. A Runner then takes the lines in
 * order: targets are looked up by name in the live scene, commands act on the engine or advance it
 * frame by frame, and expectations are counted as passed or failed. A failed expectation lets the
 * run go on, while an exception ends it. A mark limits log and event checks to what comes after
 * it.
 */
#include "app/core/Scenario.h"

#include "app/core/KeyboardTyping.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/player/FirstPersonController.h"
#include "platform/prefs/Store.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/visual/Camera.h"

namespace ih {

// ---- parsing ------------------------------------------------------------------------------

namespace {

// Game time advances in steps of this length, so `wait 0.5` is 30 frames.
constexpr double frame_length = 1.0 / 60.0;

// A mistake in the script itself. Its message already carries the file and line, so run() prints
// it without a prefix and returns 2, where a Stop returns 1.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// '\r' counts as blank, so a script with Windows line ends reads the same.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into words and records where each starts in the trimmed text and whether it was
// quoted. The three vectors grow together, one entry a word, because text_from indexes them alike.
// `store string k "a b"` gives four words, the last being a b without its quotes, quoted, with its
// start at 15.
ScenarioLine tokenize(const std::string& raw, int number, const std::string& where) {
    ScenarioLine line;
    line.number = number;
    std::size_t b = 0, e = raw.size();
    while (b < e && is_blank(raw[b])) ++b;
    while (e > b && is_blank(raw[e - 1])) --e;
    line.text = raw.substr(b, e - b);
    const std::string& t = line.text;
    std::size_t i = 0;
    while (i < t.size()) {
        if (is_blank(t[i])) {
            ++i;
            continue;
        }
        // For a quoted word this is the place of the opening quote, so text_from gives the quotes
        // back when more words follow.
        line.starts.push_back(i);
        std::string word;
        // A quote opens a quoted word only at the word's start; inside a bare word it is an
        // ordinary character. A quoted word may be empty, a bare one cannot.
        if (t[i] == '"') {
            ++i;
            bool closed = false;
            while (i < t.size()) {
                char c = t[i++];
                if (c == '\\' && i < t.size() && (t[i] == '"' || t[i] == '\\')) {
                    word += t[i++];
                } else if (c == '"') {
                    // The word ends here even without a blank after it, so "a"b is two words.
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) throw ScriptError(where + ": a quoted text is not closed");
            line.quoted.push_back(true);
        } else {
            while (i < t.size() && !is_blank(t[i])) word += t[i++];
            line.quoted.push_back(false);
        }
        line.words.push_back(word);
    }
    return line;
}

// True when the whole of `s` is used up: "12" is a number, "12px" is not. A value out of range
// makes stoll or stod throw and so counts as no number.
bool is_number(const std::string& s, bool integer) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        if (integer) (void)std::stoll(s, &used);
        else (void)std::stod(s, &used);
    } catch (...) {
        return false;
    }
    return used == s.size();
}

// A number argument of a command: whole or not, and the range it is taken in. A number outside
// it (an int key past 32 bits, a wait of years, an endless time scale) is a mistake in the
// script, refused like a misspelled command rather than clipped or looped on.
struct NumberArg {
    // The place among the line's words, the verb being 0.
    std::size_t index;
    std::string form;  // the command's form, for the message
    bool whole;
    // Both ends are allowed.
    double low, high;
};

// Picks the numeric arguments by verb and word count, so a line of another shape, such as the
// four-word `look`, yields none. One table serves both the check at parse time and Runner::number
// at run time, which keeps the ranges the same. A new command that reads a number through
// Runner::number needs an entry here, or that call throws logic_error.
std::vector<NumberArg> number_args(const std::vector<std::string>& w) {
    const auto n = w.size();
    const std::string& verb = w[0];
    constexpr double int_max = 2147483647.0;
    // -int_max - 1 is -2147483648, the lowest 32-bit integer, and a double holds both ends
    // exactly. The cast to int32_t in Runner::store relies on this range.
    if (verb == "store" && n == 4 && w[1] == "int") return {{3, "store int KEY N", true, -int_max - 1, int_max}};
    if (verb == "wait" && n == 2) return {{1, "wait SECONDS", false, 0.0, 86400.0}};
    if (verb == "timescale" && n == 2) return {{1, "timescale X", false, 0.0, 100.0}};
    if (verb == "look" && n == 6 && w[2] == "from") {
        std::vector<NumberArg> xyz;
        for (std::size_t i = 3; i < 6; ++i) xyz.push_back({i, "look TARGET from X Y Z", false, -1e6, 1e6});
        return xyz;
    }
    if (verb == "expect" && n == 4 && w[1] == "event") return {{3, "expect event NAME [COUNT]", true, 0.0, int_max}};
    if (verb == "expect" && n == 4 && w[1] == "copies") return {{3, "expect copies TEMPLATE N", true, 0.0, int_max}};
    return {};
}

std::string range_text(double v) {
    std::ostringstream out;
    // Twelve digits print 2147483647 in full, where a stream's default of six would give
    // 2.14748e+09.
    out << std::setprecision(12) << v;
    return out.str();
}

// The number in `text`, or an error in the script's words.
double number_value(const std::string& text, const NumberArg& arg, const std::string& where) {
    // from_chars ignores the locale and takes neither leading blanks nor a plus sign, so "+5" is
    // refused.
    const char* begin = text.data();
    const char* end = begin + text.size();
    double value = 0;
    std::from_chars_result r{};
    if (arg.whole) {
        long long whole = 0;
        r = std::from_chars(begin, end, whole);
        value = static_cast<double>(whole);
    } else {
        r = std::from_chars(begin, end, value);
    }
    // The number must reach the end of the text: "3s" fails, and so does "2.5" where a whole
    // number is wanted, since reading stops at the point. from_chars reads "inf" and "nan" as
    // numbers, and the tests here refuse both.
    bool ok = !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(value) && value >= arg.low &&
              value <= arg.high;
    if (!ok)
        throw ScriptError(where + ": expected \"" + arg.form + "\" with " + (arg.whole ? "a whole number" : "a number") +
                          " from " + range_text(arg.low) + " to " + range_text(arg.high) + ", got \"" + text + "\"");
    return value;
}

// `{Type.Field}` is only known when the line runs: its number is checked then.
bool has_placeholder(const std::string& word) {
    // The closing brace is looked for after the opening one, so "}{" holds no placeholder.
    auto open = word.find('{');
    return open != std::string::npos && word.find('}', open) != std::string::npos;
}

// "WxH" with both sides from 1 to 16384 pixels.
std::optional<glm::ivec2> screen_size(const std::string& s) {
    auto x = s.find('x');
    if (x == std::string::npos) return std::nullopt;
    std::string w = s.substr(0, x), h = s.substr(x + 1);
    // Five characters at most keep stoi below far from overflow, and is_number refuses an empty
    // side before t[0] is read. "1280x720" passes; "1280x" and "800x600x2" do not, the latter
    // because its second side is "600x2".
    auto side = [](const std::string& t) { return t.size() <= 5 && is_number(t, true) && t[0] != '-' && t[0] != '+'; };
    if (!side(w) || !side(h)) return std::nullopt;
    glm::ivec2 size(std::stoi(w), std::stoi(h));
    if (size.x < 1 || size.y < 1 || size.x > 16384 || size.y > 16384) return std::nullopt;
    return size;
}

// Checks a line's shape by word count and fixed words, then the range of its numbers. Whether a
// target or scene exists is left to the run, as there is no engine to ask here. Runner's handlers
// rely on these counts when they index the words, so a form loosened here must be handled there
// too.
void check_grammar(const ScenarioLine& l, const std::string& where) {
    const auto& w = l.words;
    auto n = w.size();
    auto need = [&](bool ok, const std::string& form) {
        if (!ok) throw ScriptError(where + ": expected \"" + form + "\"");
    };
    auto on_off = [](const std::string& s) { return s == "on" || s == "off"; };
    auto level = [](const std::string& s) { return s == "info" || s == "error"; };
    const std::string& verb = w[0];
    if (verb == "store") {
        need(n >= 2, "store clear | store int KEY N | store string KEY TEXT");
        // `store string KEY` with no text is allowed: text_from then returns "", and an empty
        // string is stored.
        if (w[1] == "clear") need(n == 2, "store clear");
        else if (w[1] == "int") need(n == 4, "store int KEY N");
        else if (w[1] == "string") need(n >= 3, "store string KEY TEXT");
        else need(false, "store clear | store int KEY N | store string KEY TEXT");
    } else if (verb == "load") {
        need(n == 2, "load SCENE");
    } else if (verb == "wait") {
        need(n == 2, "wait SECONDS");
    } else if (verb == "look") {
        need(n == 2 || ((n == 4 || n == 6) && w[2] == "from"), "look TARGET [from PLACE | from X Y Z]");
    } else if (verb == "walk") {
        need(n == 2, "walk TARGET");
    } else if (verb == "act" || verb == "mark") {
        need(n == 1, verb);
    } else if (verb == "press") {
        need(n == 2 || n == 3, "press OPERATION [ARG]");
    } else if (verb == "type") {
        need(n >= 2, "type TEXT");
    } else if (verb == "online") {
        need(n == 2 && on_off(w[1]), "online on|off");
    } else if (verb == "ads") {
        need((n == 3 && w[1] == "fill" && on_off(w[2])) || (n == 2 && (w[1] == "watch" || w[1] == "close")),
             "ads fill on|off | ads watch | ads close");
    } else if (verb == "timescale") {
        need(n == 2, "timescale X");
    } else if (verb == "print") {
        need(n == 2, "print store|tree|positions|log|events|TARGET");
    } else if (verb == "screen") {
        need(n == 2 && screen_size(w[1]).has_value(), "screen WxH");
    } else if (verb == "expect") {
        need(n >= 2, "expect WHAT ...");
        // Where the last argument is free text, the count is a lower bound and text_from takes the
        // rest of the line. `expect text TARGET` alone expects an empty label.
        const std::string& what = w[1];
        if (what == "store") need(n >= 4, "expect store KEY VALUE");
        else if (what == "active") need(n == 4 && on_off(w[3]), "expect active TARGET on|off");
        else if (what == "text") need(n >= 3, "expect text TARGET TEXT");
        else if (what == "log" || what == "no-log") need(n >= 4 && level(w[2]), "expect " + what + " info|error TEXT");
        else if (what == "event") need(n == 3 || n == 4, "expect event NAME [COUNT]");
        else if (what == "no-event") need(n == 3, "expect no-event NAME");
        else if (what == "value") need(n >= 4, "expect value TARGET VALUE");
        else if (what == "copies") need(n == 4, "expect copies TEMPLATE N");
        else if (what == "onscreen") need(n == 3, "expect onscreen TARGET");
        else need(false, "expect store|active|text|log|no-log|event|no-event|value|copies|onscreen ...");
    } else {
        throw ScriptError(where + ": unknown command \"" + verb + "\"");
    }
    // The indexes are within the words here, since number_args matched on the exact word count.
    for (const NumberArg& arg : number_args(w))
        if (!has_placeholder(w[arg.index])) number_value(w[arg.index], arg, where);
}

}  // namespace

// Parses the text line by line. `file` is not opened: it goes into messages, and the script keeps
// it so that `load` can find scenes beside it. Blank lines and comments are dropped but still
// counted, so reported numbers match an editor's. The first bad line throws, and no part of the
// script is returned.
ScenarioScript parse_scenario_text(const std::string& text, const std::filesystem::path& file) {
    ScenarioScript script;
    script.file = file;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string where = file.string() + ":" + std::to_string(number);
        ScenarioLine line = tokenize(raw, number, where);
        // A quoted "#x" is not a comment and goes on to the grammar check. The empty test comes
        // first because the others read word 0.
        if (line.words.empty() || (!line.quoted[0] && line.words[0][0] == '#')) continue;
        check_grammar(line, where);
        script.lines.push_back(std::move(line));
    }
    return script;
}

ScenarioScript parse_scenario(const std::filesystem::path& file) {
    // A directory would read as an empty script that passes; a FIFO would never end.
    std::error_code ec;
    // status follows links, so a link to a regular file is accepted. A missing file is not refused
    // here but falls through to the open below, which reports that it cannot be read.
    auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw std::runtime_error(file.string() + ": not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the scenario");
    std::stringstream ss;
    // An empty file sets the failbit of `ss`, which does no harm: ss.str() is then "" and the
    // script has no lines.
    ss << in.rdbuf();
    return parse_scenario_text(ss.str(), file);
}

// ---- running ------------------------------------------------------------------------------

namespace {

// A command that cannot go on: the run stops with status 1.
struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a target names: exactly one value, or with `list` set the elements of an array, possibly
// none.
struct Resolved {
    std::vector<Value> values;
    bool list = false;  // an array field named without an index
};

// Expectations look at the log since the last mark, so only that is kept, and at most this many
// lines of it (some nine minutes of the look ray's line a frame): a long run stays in bounded
// memory, and an expectation that would need a dropped line says so.
constexpr std::size_t log_window = std::size_t{1} << 15;

// Plays one script. The engine, script and stream are held by reference and must outlive it. line_
// points at the line being run, so where(), arg() and text_from() work only while run() is under
// way. Commands that let game time pass do it through frame_, so a caller can put its own frame
// step in place of the engine's.
class Runner {
public:
    Runner(Engine& engine, const ScenarioScript& script, std::ostream& out, FrameRunner frame)
        : engine_(engine), script_(script), out_(out), capture_(engine.log(), log_window), frame_(std::move(frame)) {
        // The lambda holds `this`, so a Runner must stay where it was built and not be copied or
        // moved.
        if (!frame_) frame_ = [this](double seconds) { engine_.frame(seconds); };
    }

    // Returns 0 when no check failed, 1 after a failed check or a Stop, and 2 for a mistake in the
    // script or another error; a StoreError is passed on to the caller. Handlers are tried from
    // the top, so std::exception has to stay last: Stop and ScriptError derive from it and would
    // lose their own treatment.
    int run() {
        for (const ScenarioLine& line : script_.lines) {
            line_ = &line;
            try {
                execute(line);
            } catch (const Stop& stop) {
                out_ << where() << ": " << stop.what() << '\n';
                // Counted as a failure, so the totals show it even when all the checks before it
                // passed.
                ++failed_;
                return finish(1);
            } catch (const SceneError& err) {
                out_ << where() << ": " << err.what() << '\n';
                return finish(2);
            } catch (const ScriptError& err) {
                out_ << err.what() << '\n';
                return finish(2);
            } catch (const StoreError&) {
                // The program reports a failed save in its own words (what was and was not
                // saved) and stops; the script only says where.
                out_ << where() << ": stopped by a failed save\n";
                throw;
            } catch (const std::exception& err) {
                // Whatever else stops a command is reported at the line that ran into it.
                out_ << where() << ": " << err.what() << '\n';
                return finish(2);
            }
        }
        return finish(failed_ ? 1 : 0);
    }

private:
    // Ends the report with the totals, for example "gym.scn: 12 passed, 1 failed", and hands the
    // status back for run() to return.
    int finish(int status) {
        out_ << script_.file.string() << ": " << passed_ << " passed, " << failed_ << " failed\n";
        return status;
    }

    std::string where() const { return script_.file.string() + ":" + std::to_string(line_->number); }

    // Passes are counted silently and failures are reported with their line. It does not throw, so
    // one run can show several failures.
    void check(bool ok, const std::string& expected, const std::string& got) {
        if (ok) {
            ++passed_;
            return;
        }
        ++failed_;
        out_ << where() << ": expected " << expected << ", got " << got << '\n';
    }

    // The line's number argument at `index`, after {Type.Field} is replaced.
    double number(std::size_t index) {
        // The raw words choose the spec, so a placeholder's value cannot change which range
        // applies. For a number written as a placeholder this is the first time its range is
        // checked.
        for (const NumberArg& spec : number_args(line_->words))
            if (spec.index == index) return number_value(arg(index), spec, where());
        // Reached when a handler asks for a number that number_args does not list, which is a
        // mistake in this code and not in the script.
        throw std::logic_error("no number argument at " + std::to_string(index));
    }

    // The argument at `index`, with {Type.Field} replaced by the field's value.
    std::string arg(std::size_t index) {
        return substitute(line_->words.at(index));
    }
    // The rest of the line from word `index`: a quoted word as it is, else the raw text.
    std::string text_from(std::size_t index) {
        // `type hello  world` gives "hello  world" with both blanks kept. `type "a" b` gives the
        // raw text with its quotes, because the quoted word is not the last one. An index past the
        // words gives "".
        const ScenarioLine& l = *line_;
        if (index >= l.words.size()) return "";
        if (l.quoted[index] && index + 1 == l.words.size()) return substitute(l.words[index]);
        return substitute(l.text.substr(l.starts[index]));
    }

    // Replaces each {target} from left to right and throws Stop when one names a list. With a
    // field that prints as 3, "n={A.b}!" becomes "n=3!". A `{` with no `}` after it is ordinary
    // text. Replaced text goes straight to `out` and is not scanned again, so braces inside a
    // value stay as they are.
    std::string substitute(const std::string& s) {
        std::string out;
        std::size_t i = 0;
        while (i < s.size()) {
            auto open = s.find('{', i);
            // When no `{` is left, close becomes npos too, so the one test below covers both a
            // missing `{` and a missing `}`.
            auto close = open == std::string::npos ? open : s.find('}', open);
            if (close == std::string::npos) {
                out += s.substr(i);
                break;
            }
            out += s.substr(i, open - i);
            Resolved r = resolve(s.substr(open + 1, close - open - 1));
            if (r.list || r.values.empty()) throw Stop("{" + s.substr(open + 1, close - open - 1) + "} is not one value");
            out += value_text(r.values[0]);
            i = close + 1;
        }
        return out;
    }

    // ---- targets ----

    static SceneObject* object_of(const Value& v) {
        // A component stands for the object it sits on. A plain value gives null, and so does a
        // component that is gone, which is why callers test the result.
        if (auto* o = std::get_if<ObjectRef>(&v)) return o->get();
        if (auto* c = std::get_if<ComponentRef>(&v)) return c->alive() ? &(*c)->object() : nullptr;
        return nullptr;
    }

    // Searches depth first, in scene order, for the first component whose type has this name.
    // Objects and components that are switched off are searched too. The walk runs on after a
    // find, but `found` is then left alone, so later ones of the same type cannot be reached by
    // type name.
    Component* scene_component(const std::string& type) {
        Component* found = nullptr;
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            for (auto& c : o.components())
                if (!found && c->type().name == type) found = c.get();
            for (auto& child : o.children()) walk(*child);
        };
        for (auto& root : engine_.roots()) walk(*root);
        return found;
    }

    // Turns a target into values. "tag:" takes the tagged object nearest the camera and "path:" an
    // object by its path. Otherwise the first part names a component type, and the parts after it
    // step through fields, with `current` holding the value reached so far. A list comes back just
    // for an array field that is named last and without an index. What cannot be found throws
    // Stop, so a result that is not a list holds exactly one value.
    Resolved resolve(const std::string& target) {
        Resolved r;
        if (target.rfind("tag:", 0) == 0) {
            // Objects whose collider is switched off cannot be looked at, so they do not count.
            auto found = engine_.find_with_tag(target.substr(4));
            std::erase_if(found, [](SceneObject* o) {
                auto* c = o->get_component<BoxCollider>();
                // An object with no collider at all stays in the list.
                return c && !c->enabled();
            });
            if (found.empty()) throw Stop("expected an active object tagged \"" + target.substr(4) + "\", got none");
            // Without an active camera the first object found stands. On equal distances the
            // earlier one is kept, since the test is a strict less-than.
            SceneObject* best = found[0];
            if (Camera* cam = engine_.active_camera()) {
                glm::vec3 eye = cam->object().transform().position();
                for (auto* o : found)
                    if (glm::distance(o->transform().position(), eye) < glm::distance(best->transform().position(), eye))
                        best = o;
            }
            r.values.push_back(best->ref());
            return r;
        }
        if (target.rfind("path:", 0) == 0) {
            SceneObject* o = engine_.find_path(target.substr(5));
            if (!o) throw Stop("expected an object at \"" + target.substr(5) + "\", got none");
            r.values.push_back(o->ref());
            return r;
        }
        // `Gym.doors[2].enabled` splits into Gym, doors[2] and enabled; the index stays with its
        // part until the loop takes it off.
        std::vector<std::string> parts;
        std::stringstream ss(target);
        for (std::string p; std::getline(ss, p, '.');) parts.push_back(p);
        if (parts.empty() || parts[0].empty()) throw Stop("\"" + target + "\" is not a target");
        Component* first = scene_component(parts[0]);
        if (!first) throw Stop("expected a " + parts[0] + " in the scene, got none");
        Value current = first->ref();
        for (std::size_t i = 1; i < parts.size(); ++i) {
            std::string name = parts[i];
            std::optional<std::size_t> index;
            if (auto br = name.find('['); br != std::string::npos && name.back() == ']') {
                // For "slots[3]" br is 5 and the length is 8, so one character is taken from
                // position 6. "slots[]" leaves an empty text, which is_number refuses.
                std::string digits = name.substr(br + 1, name.size() - br - 2);
                if (!is_number(digits, true) || std::stoll(digits) < 0) throw Stop("bad index in \"" + target + "\"");
                index = static_cast<std::size_t>(std::stoull(digits));
                name = name.substr(0, br);
            }
            // The component whose field is read in this step. It stays null when `current` is a
            // plain value, or an object without a component of this name.
            Component* c = nullptr;
            if (auto* cr = std::get_if<ComponentRef>(&current)) c = cr->get();
            if (auto* orf = std::get_if<ObjectRef>(&current); orf && orf->alive()) {
                // An object in the chain: the next part names one of its components.
                for (auto& comp : (*orf)->components())
                    if (comp->type().name == name) c = comp.get();
                if (c && !index) {
                    current = c->ref();
                    continue;
                }
            }
            // Every object has "active" and "position" (world), every component "enabled".
            if (auto* orf = std::get_if<ObjectRef>(&current); orf && orf->alive() && !c && !index) {
                if (name == "active") {
                    current = (*orf)->active_self();
                    continue;
                }
                if (name == "position") {
                    glm::vec3 p = (*orf)->transform().position();
                    // The position becomes text, so `expect value` compares it as printed, and a
                    // further part after it ends in a Stop.
                    current = vec_text(&p.x, 3);
                    continue;
                }
            }
            // A field that the type itself calls "enabled" goes before the component's own switch.
            if (c && name == "enabled" && !index && !c->type().field(name)) {
                current = c->enabled();
                continue;
            }
            if (!c) throw Stop("\"" + target + "\": " + parts[i - 1] + " is " + value_text(current) + ", not a component");
            const FieldInfo* f = c->type().field(name);
            if (!f) throw Stop("\"" + target + "\": " + c->type().name + " has no field " + name);
            if (f->is_array) {
                // Only the last part may leave out the index, because the next step needs one
                // value to go on from.
                if (!index) {
                    if (i + 1 != parts.size()) throw Stop("\"" + target + "\": " + name + " needs an index");
                    r.list = true;
                    for (std::size_t k = 0; k < f->size(*c); ++k) r.values.push_back(f->element(*c, k));
                    return r;
                }
                // Checked before element() is called: with 3 entries, index 2 is the last one
                // taken.
                if (*index >= f->size(*c))
                    throw Stop("\"" + target + "\": index " + std::to_string(*index) + " is past the end (" +
                               std::to_string(f->size(*c)) + " entries)");
                current = f->element(*c, *index);
            } else {
                if (index) throw Stop("\"" + target + "\": " + name + " is not an array");
                current = f->value(*c);
            }
        }
        r.values.push_back(current);
        return r;
    }

    // For commands that need one object. A list is refused even when it has a single entry, and so
    // is a value that is neither an object nor a component.
    SceneObject& target_object(const std::string& target) {
        Resolved r = resolve(target);
        if (r.list || r.values.size() != 1) throw Stop("\"" + target + "\" names a list, not one object");
        SceneObject* o = object_of(r.values[0]);
        if (!o) throw Stop("\"" + target + "\" is " + value_text(r.values[0]) + ", not an object");
        return *o;
    }

    // ---- commands ----

    void execute(const ScenarioLine& l) {
        // The verbs and their forms were checked at parse time, so the order here matters for
        // `look` alone, whose forms are told apart by word count. The Stop at the end is for a
        // verb that check_grammar accepts and no branch handles.
        const std::string& verb = l.words[0];
        if (verb == "store") return store();
        if (verb == "load") return load(arg(1));
        if (verb == "wait") return run_frames(number(1));
        if (verb == "timescale") return engine_.set_time_scale(static_cast<float>(number(1)));
        if (verb == "press") return press();
        if (verb == "online") {
            engine_.device().reachability = arg(1) == "on" ? Reachability::LocalNetwork : Reachability::NotReachable;
            return;
        }
        if (verb == "mark") {
            // Both marks are counts taken now, so later checks see what is added from here on. The
            // capture may drop the older lines because nothing here reads behind the mark.
            log_mark_ = capture_.size();
            capture_.forget_before(log_mark_);
            event_mark_ = engine_.analytics().events().size();
            return;
        }
        if (verb == "print") return print(arg(1));
        if (verb == "screen") {
            // The optional surely holds a size: check_grammar refused any word that screen_size
            // cannot read, and a placeholder is such a word.
            glm::ivec2 size = *screen_size(arg(1));
            engine_.device().screen_width = size.x;
            engine_.device().screen_height = size.y;
            return;
        }
        // The place gives its object's own position, not its collider's centre; the collider's
        // centre matters just for the target that is faced.
        if (verb == "look" && line_->words.size() == 4)
            return look_from(target_object(arg(1)), target_object(arg(3)).transform().position());
        if (verb == "look" && line_->words.size() == 6)
            return look_from(target_object(arg(1)), glm::vec3(number(3), number(4), number(5)));
        if (verb == "look") return look(target_object(arg(1)));
        if (verb == "walk") return walk(arg(1));
        if (verb == "act") return act();
        if (verb == "type") return type(text_from(1));
        if (verb == "ads") return ads();
        if (verb == "expect") return expect();
        throw Stop("\"" + verb + "\" is parsed but has no handler");
    }

    // ---- the player ----

    static glm::vec3 aim_point(SceneObject& target) {
        // An object's own position may be at its foot, so the collider's centre is preferred where
        // there is one.
        if (auto* c = target.get_component<BoxCollider>()) return c->world_centre();
        return target.transform().position();
    }

    // Height is left out, because walk must count as near a target that hangs high above the
    // floor.
    static float horizontal_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

    FirstPersonController* player() { return engine_.find_component<FirstPersonController>(); }

    // The player's eye, or the active camera when there is no player.
    SceneObject& eye_object() {
        // in_plain_view and aim compare this result with the player's camera to tell whether a
        // body has to move along with the eye.
        FirstPersonController* p = player();
        if (p && p->camera.alive()) return *p->camera;
        Camera* cam = engine_.active_camera();
        if (!cam) throw Stop("expected a player or a camera to look with, got none");
        return cam->object();
    }

    // Puts the player's eye 2 m in front of the target's collider centre (on the side the player
    // stands), facing it; the body keeps its height. Where the body would stand in someone, or
    // something solid hides the target from there, it steps round the target, as a player
    // would, to the nearest place from which the target is in plain view.
    void look(SceneObject& target) {
        glm::vec3 centre = aim_point(target);
        glm::vec3 eye = eye_object().transform().position();
        // Becomes a unit vector on the floor plane, pointing from the target towards the eye.
        glm::vec3 side = eye - centre;
        side.y = 0.0f;
        // An eye straight above or below the centre gives no direction, and normalizing a zero
        // vector gives NaN. The target's backward direction is taken then, and -Z if that is
        // vertical as well.
        if (glm::length(side) < 1e-3f) side = -target.transform().forward();
        side.y = 0.0f;
        if (glm::length(side) < 1e-3f) side = glm::vec3(0, 0, -1);
        side = glm::normalize(side);
        auto eye_at = [&](float degrees) {
            // Turns `side` about the vertical axis and goes 2 m along it. With side (0, 0, -1) and
            // 90 degrees, the eye comes to centre.x - 2 and centre.z, at its old height.
            glm::vec3 turned = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * side;
            return glm::vec3(centre.x + turned.x * 2.0f, eye.y, centre.z + turned.z * 2.0f);
        };
        // Tries 0, then 15 and -15, 30 and -30, and so on to 180, so the first place that passes
        // is the one with the smallest turn from where the player stands.
        for (float step = 0.0f; step <= 180.0f; step += 15.0f)
            for (float degrees : {step, -step})
                if (in_plain_view(target, eye_at(degrees), eye)) return aim(eye_at(degrees), centre);
        // No angle passed. The straight approach is taken all the same, so look does not stop the
        // script for want of a clear view.
        aim(eye_at(0.0f), centre);
    }

    // Whether the player could stand with its eye there, on the floor, in nobody's way, and see
    // the target's collider first along the line to its centre.
    bool in_plain_view(SceneObject& target, glm::vec3 new_eye, glm::vec3 eye) {
        FirstPersonController* p = player();
        // A bare camera has no body to be in the way, so any place will do and look keeps the
        // straight approach.
        if (!p || &eye_object() != p->camera.get()) return true;
        // The body moves by as much as the eye does, so this is where it would stand.
        glm::vec3 feet = p->object().transform().position() + (new_eye - eye);
        if (const NavMesh* mesh = navigation(engine_).mesh()) {
            // The search reaches 0.05 sideways but 2.0 in height: the spot itself must have floor,
            // while the feet may be somewhat above or below the mesh. Without a mesh this test is
            // skipped.
            auto floor = mesh->nearest_point(feet, {0.05f, 2.0f, 0.05f});
            if (!floor) return false;
        }
        if (p->blocked_at(feet)) return false;
        auto* collider = target.get_component<BoxCollider>();
        // With no collider there is nothing for the ray to hit, so the place is accepted once the
        // body fits.
        if (!collider) return true;
        glm::vec3 to = collider->world_centre() - new_eye;
        // The ray runs 0.01 past the centre, so a very flat collider, whose face is all but at its
        // centre, is still reached. Another collider in front, or no hit at all, counts as hidden.
        auto hit = physics(engine_).raycast(new_eye, to, glm::length(to) + 0.01f);
        return hit && hit->collider == collider;
    }

    // Stands the player on the place (its x and z; the body keeps its height), facing the
    // target's collider centre however far it is and whatever lies between.
    void look_from(SceneObject& target, glm::vec3 at) {
        // Unlike look, it does not test the floor or whether something already stands there, so
        // the script answers for the place.
        glm::vec3 eye = eye_object().transform().position();
        aim(glm::vec3(at.x, eye.y, at.z), aim_point(target));
    }

    // Puts the eye at new_eye and turns it to `centre`. Yaw is measured from +Z towards +X and
    // pitch is positive upwards: a direction of (1, 0, 1) gives yaw 45 and pitch 0.
    void aim(glm::vec3 new_eye, glm::vec3 centre) {
        SceneObject& eye_obj = eye_object();
        glm::vec3 eye = eye_obj.transform().position();
        glm::vec3 dir = centre - new_eye;
        float yaw = glm::degrees(std::atan2(dir.x, dir.z));
        float pitch = glm::degrees(std::atan2(dir.y, glm::length(glm::vec2(dir.x, dir.z))));
        if (FirstPersonController* p = player(); p && &eye_obj == p->camera.get()) {
            Transform& body = p->object().transform();
            // The body is shifted by the eye's displacement instead of being set to new_eye, since
            // its own position is not the eye's.
            body.set_position(body.position() + (new_eye - eye));
            p->set_view(yaw, pitch);
        } else {
            eye_obj.transform().set_position(new_eye);
            // A positive turn about X tips the +Z axis down, so the upward pitch goes in negated.
            eye_obj.transform().set_rotation(quat_from_euler_degrees({-pitch, yaw, 0.0f}));
        }
    }

    // Walks the player along the mesh, a frame at a time at its own speed, until it is within
    // 2 m of the target, then looks at it.
    void walk(const std::string& target_name) {
        SceneObject& target = target_object(target_name);
        // Frames run during the walk and may destroy either object. Both are therefore held as
        // references too and tested at the top of each step, before `p` is used again.
        ObjectRef target_ref = target.ref();
        FirstPersonController* p = player();
        if (!p) throw Stop("expected a player (FirstPersonController) to walk, got none");
        const NavMesh* mesh = navigation(engine_).mesh();
        if (!mesh) throw Stop("expected a navigation mesh to walk on, got none");
        ObjectRef player_ref = p->object().ref();
        // Fixed at the start: a target that moves is walked to where it first stood, and look then
        // turns to where it is now.
        glm::vec3 goal = aim_point(target);
        glm::vec3 start = p->object().transform().position();
        // Plan to the floor below the target: signs hang high above the mesh.
        std::vector<glm::vec3> route = mesh->find_path(start, glm::vec3(goal.x, start.y, goal.z));
        // A route may end short of the goal. It will do if its last point is within 2 m, the
        // distance at which the walk stops.
        if (route.empty() || horizontal_distance(route.back(), goal) > 2.0f)
            throw Stop("expected to reach " + target_name + ", got no way there" +
                       (route.empty() ? "" : " (the nearest reachable point is " +
                                                 std::to_string(horizontal_distance(route.back(), goal)) + " m away)"));
        // 7200 frames for the whole route, not for one corner.
        const long max_frames = 60L * 120;  // two minutes of walking is lost, not slow
        long frames = 0;
        // Corner 0 is taken to be the start, so the player heads for corner 1 first.
        for (std::size_t corner = 1; corner < route.size(); ++corner) {
            while (true) {
                if (!player_ref.alive() || !target_ref.alive()) throw Stop("the player or " + target_name + " went away");
                glm::vec3 feet = p->object().transform().position();
                // Tested before the corner, so the walk ends as soon as it is near enough, even
                // halfway along a leg.
                if (horizontal_distance(feet, goal) <= 2.0f) return look(*target_ref);
                if (horizontal_distance(feet, route[corner]) < 0.05f) break;
                if (++frames > max_frames)
                    throw Stop("expected to reach " + target_name + ", got stuck at " + vec_text(&feet.x, 3) +
                               " on the way to " + vec_text(&route[corner].x, 3));
                glm::vec3 to = route[corner] - feet;
                // The smaller of one frame's stride and what is left, so a corner is not overshot:
                // at speed 6 a stride is 0.1, but with 0.06 left the step is 0.06.
                float step = std::min(p->speed * static_cast<float>(frame_length), glm::length(glm::vec2(to.x, to.z)));
                // The corner is at least 0.05 away on the floor plane here, as a nearer one left
                // the loop above, so normalize does not get a zero vector.
                glm::vec3 dir = glm::normalize(glm::vec3(to.x, 0.0f, to.z));
                p->set_view(glm::degrees(std::atan2(dir.x, dir.z)), p->pitch());
                p->walk_to(feet + dir * step);
                // The game runs on between steps, so the feet are read afresh at the top of the
                // loop instead of being added up here.
                frame_(frame_length);
            }
        }
        // A route may end 1.98 m from the goal and the player stop up to 0.05 short of that, so
        // the distance is measured once more.
        if (horizontal_distance(p->object().transform().position(), goal) > 2.0f)
            throw Stop("expected to reach " + target_name + ", got to the end of the route " +
                       std::to_string(horizontal_distance(p->object().transform().position(), goal)) + " m away");
        look(*target_ref);
    }

    void store() {
        Store& s = engine_.store();
        // The grammar leaves three words possible, so the last branch is "string". The cast to
        // int32_t fits because number() has checked the range.
        const std::string& what = line_->words[1];
        if (what == "clear") s.clear();
        else if (what == "int") s.write_int(arg(2), static_cast<int32_t>(number(3)));
        else s.write_string(arg(2), text_from(3));
    }

    void load(const std::string& scene) {
        // A name ending in .json is a file, and a relative one is looked for beside the script,
        // not in the working directory: in scripts/a.scn, `load x.json` reads scripts/x.json. Any
        // other name is left to the engine's scene_path.
        std::filesystem::path file = scene;
        if (file.extension() == ".json") {
            if (file.is_relative()) file = script_.file.parent_path() / file;
        } else {
            file = engine_.scene_path(scene);
        }
        engine_.load_scene_file(file);
        // One frame runs at once, so the next command does not meet a scene that no frame has
        // touched.
        frame_(frame_length);
    }

    void run_frames(double seconds) {
        // Rounds to the nearest frame: 0.1 s gives 6 frames, and a wait under half a frame, such
        // as 0.008, gives none.
        long frames = std::lround(seconds / frame_length);
        for (long i = 0; i < frames; ++i) frame_(frame_length);
    }

    // The advertising service's test inventory and its full-screen advertisements.
    void ads() {
        AdsService& service = engine_.ads();
        // `fill` works at any time. The middle branch stops `watch` and `close` when nothing is
        // showing, so neither reaches the service without an advertisement.
        const std::string& what = line_->words[1];
        if (what == "fill") service.fill = line_->words[2] == "on";
        else if (service.showing() == FullScreenAd::None) throw Stop("expected an advertisement on screen, got none");
        else if (what == "watch") service.watch_to_end();
        else service.close();
    }

    void type(const std::string& text) {
        // Stops at the first character without a key; those before it stay typed. A character no
        // layout carries is an error here, not passed on to the label as for the physical
        // keyboard.
        for (const std::string& ch : utf8_characters(text))
            if (!type_character(engine_, ch)) throw Stop("expected a key for \"" + ch + "\" on the on-screen keyboard, got none");
    }

    // One frame first, so the look ray has seen what the last command turned the player to.
    void act() {
        frame_(frame_length);
        Button* button = find_button("OnActionClick", std::nullopt);
        if (!button) throw Stop("expected the action button to be shown, got it hidden");
        button->press();
    }

    void press() {
        std::string op = arg(1);
        std::optional<std::string> value;
        if (line_->words.size() == 3) value = arg(2);
        Button* best = find_button(op, value);
        if (!best)
            throw Stop("expected an active button that calls " + op + (value ? " " + *value : "") + ", got none");
        best->press();
    }

    Button* find_button(const std::string& op, const std::optional<std::string>& value) {
        // A missing ARG is passed on as null and not as an empty string, so the two can be told
        // apart.
        return topmost_button_calling(engine_, op, value ? &*value : nullptr);
    }

    // Writes state into the report and checks nothing. The fixed names are tried first and any
    // other word is resolved as a target, which throws Stop when it is not found.
    void print(const std::string& what) {
        if (what == "store") {
            for (auto& e : engine_.store().entries())
                out_ << e.key << '\t' << (e.is_int ? std::to_string(e.int_value) : "\"" + e.string_value + "\"") << '\n';
        } else if (what == "log") {
            // Said before the lines themselves, so a shortened log is not taken for a full one.
            if (std::size_t dropped = log_dropped())
                out_ << "(" << dropped << " earlier lines since the mark are no longer kept)\n";
            for (const LogLine& line : capture_.lines_from(log_mark_))
                out_ << to_string(line.level) << '\t' << one_line(line.text) << '\n';
        } else if (what == "events") {
            auto& events = engine_.analytics().events();
            for (std::size_t i = event_mark_; i < events.size(); ++i) out_ << events[i].name << '\n';
        } else if (what == "tree") {
            std::function<void(const SceneObject&, int)> walk = [&](const SceneObject& o, int depth) {
                // Two blanks of indent a level, then the name, the switch, the tag and the
                // component types, as in "  Door (off) #Exit [BoxCollider]".
                out_ << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name << (o.active_self() ? "" : " (off)");
                if (!o.tag.empty()) out_ << " #" << o.tag;
                for (auto& c : o.components()) out_ << " [" << c->type().name << "]";
                out_ << '\n';
                for (auto& child : o.children()) walk(*child, depth + 1);
            };
            for (auto& root : engine_.roots()) walk(*root, 0);
        } else if (what == "positions") {
            // Where each top-level object stands (customers and the player among them), so whole runs
            // can be compared across machines.
            for (auto& root : engine_.roots()) {
                glm::vec3 p = root->transform().position();
                out_ << root->path() << '\t' << vec_text(&p.x, 3) << '\n';
            }
        } else {
            // A single value prints as one line numbered 0, a list as one line for each entry, and
            // an empty list as nothing.
            Resolved r = resolve(what);
            for (std::size_t i = 0; i < r.values.size(); ++i) {
                if (SceneObject* o = object_of(r.values[i]))
                    out_ << i << '\t' << o->path() << '\t' << o->tag << '\t' << (o->active_self() ? "on" : "off") << '\n';
                else out_ << i << '\t' << value_text(r.values[i]) << '\n';
            }
        }
    }

    // Texts from the game go into the report on one line each, like the log's.
    static std::string quote(const std::string& s) { return "\"" + one_line(s) + "\""; }

    void expect() {
        // Each branch works out what is wanted and what is there, then leaves counting and
        // reporting to check(). When the thing to be compared is itself absent, such as a label or
        // a template, a Stop ends the run instead.
        const auto& w = line_->words;
        const std::string& what = w[1];
        if (what == "store") {
            std::string key = arg(2), want = text_from(3);
            std::string got;
            bool has_int = false, has_string = false;
            for (auto& e : engine_.store().entries()) {
                if (e.key != key) continue;
                // Where a key has both an integer and a string entry, the integer wins in either
                // order: it overwrites a string seen before it, and a string after it is ignored.
                if (e.is_int) has_int = true, got = std::to_string(e.int_value);
                else if (!has_int) has_string = true, got = e.string_value;
            }
            // A key never written reads 0 as an integer and "" as a string.
            if (!has_int && !has_string) got = is_number(want, true) ? "0" : "";
            check(got == want, "store " + key + " = " + quote(want), quote(got));
        } else if (what == "active") {
            SceneObject& o = target_object(arg(2));
            bool want = w[3] == "on";
            check(o.active_self() == want, o.path() + " " + w[3], o.active_self() ? "on" : "off");
        } else if (what == "text") {
            SceneObject& o = target_object(arg(2));
            // The object's own label goes before one found among its children.
            auto* t = o.get_component<Text>();
            if (!t) t = o.get_component_in_children<Text>(true);
            if (!t) throw Stop("expected a text label on " + o.path() + ", got none");
            std::string want = text_from(3);
            check(t->text == want, "text " + quote(want) + " on " + o.path(), quote(t->text));
        } else if (what == "log" || what == "no-log") {
            LogLevel level = w[2] == "info" ? LogLevel::Info : LogLevel::Error;
            std::string want = text_from(3);
            bool seen = false;
            for (const LogLine& line : capture_.lines_from(log_mark_))
                if (line.level == level && line.text == want) seen = true;
            // Only a line that was not seen is in doubt. One that was seen settles both forms,
            // whatever has been dropped.
            if (!seen && log_dropped())
                throw ScriptError(where() + ": the log since the last mark is longer than the " +
                                  std::to_string(log_window) + " lines kept, so \"" + what +
                                  "\" cannot be answered; put a mark nearer the lines it looks for");
            if (what == "log") check(seen, "log " + w[2] + " " + quote(want), recent_log());
            else check(!seen, "no log " + w[2] + " " + quote(want), "it was logged");
        } else if (what == "event" || what == "no-event") {
            std::string name = arg(2);
            int count = 0;
            auto& events = engine_.analytics().events();
            for (std::size_t i = event_mark_; i < events.size(); ++i)
                if (events[i].name == name) ++count;
            if (what == "no-event") check(count == 0, "no event " + name, std::to_string(count));
            else if (w.size() == 4) {
                // The count must match exactly, so 0 asks the same as no-event. Without COUNT one
                // event or more is enough.
                int want = static_cast<int>(number(3));
                check(count == want, "event " + name + " " + std::to_string(want) + " times", std::to_string(count));
            }
            else check(count > 0, "event " + name, "none");
        } else if (what == "value") {
            std::string target = arg(2), want = text_from(3);
            Resolved r = resolve(target);
            if (r.list || r.values.size() != 1) throw Stop("\"" + target + "\" names a list, not one value");
            const Value& v = r.values[0];
            bool ok;
            if (auto* f = std::get_if<float>(&v); f && is_number(want, false)) {
                double b = std::stod(want);
                // The tolerance is 1e-4, scaled up for wanted values above 1: for 250 a difference
                // of up to 0.025 passes, for 0.5 up to 0.0001. Values that are not floats, and a
                // float set against a word, are compared as printed.
                ok = std::abs(*f - b) <= 1e-4 * std::max(1.0, std::abs(b));
            } else {
                ok = value_text(v) == want;
            }
            check(ok, target + " = " + want, value_text(v));
        } else if (what == "onscreen") {
            SceneObject& o = target_object(arg(2));
            // An empty answer is a pass; otherwise its words become the "got" part of the failure.
            std::string problem = onscreen_problem(o, ui_frame(engine_));
            check(problem.empty(), o.path() + " wholly on screen, large enough and uncovered", problem);
        } else if (what == "copies") {
            std::string name = arg(2);
            // The prefix may be left out: "template:Customer" and "Customer" name the same
            // template.
            if (name.rfind("template:", 0) == 0) name = name.substr(9);
            SceneObject* t = engine_.find_template(name);
            if (!t) throw Stop("expected a template \"" + name + "\", got none");
            int want = static_cast<int>(number(3));
            int got = engine_.count_copies(*t);
            check(got == want, std::to_string(want) + " copies of " + name, std::to_string(got));
        }
    }

    std::string recent_log() const {
        std::string s;
        std::size_t total = capture_.size();
        // The last five lines at most, and none from before the mark. With 12 lines in all and the
        // mark at 10, max(10, 7) starts at 10 and two are shown. The min keeps the unsigned
        // subtraction from wrapping when there are fewer than five.
        auto lines = capture_.lines_from(std::max(log_mark_, total - std::min<std::size_t>(total, 5)));
        for (std::size_t i = 0; i < lines.size(); ++i)
            s += std::string(i == 0 ? "" : " | ") + to_string(lines[i].level) + " " + quote(lines[i].text);
        return s.empty() ? "no log lines" : s;
    }

    // Lines since the mark that the window has dropped.
    std::size_t log_dropped() const {
        // With the mark at 100 and the first kept line at 130, 30 are gone. Lines dropped from
        // before the mark do not count, and comparing first keeps the unsigned subtraction from
        // wrapping.
        std::size_t first = capture_.first_kept();
        return first > log_mark_ ? first - log_mark_ : 0;
    }

    Engine& engine_;
    const ScenarioScript& script_;
    std::ostream& out_;
    LogCapture capture_;
    FrameRunner frame_;
    // Null until run() starts, and points into script_.lines, so those must not change during a
    // run.
    const ScenarioLine* line_ = nullptr;
    // Log lines and events counted at the last `mark`. Until there is one, both are 0 and checks
    // look at all that was recorded.
    std::size_t log_mark_ = 0;
    std::size_t event_mark_ = 0;
    int passed_ = 0;
    // Failed checks, plus one if a Stop ended the run.
    int failed_ = 0;
};

}  // namespace

// A new Runner for each call, so marks and totals start from zero, while the engine keeps whatever
// earlier runs did to it.
int run_scenario(Engine& engine, const ScenarioScript& script, std::ostream& out, FrameRunner frame) {
    Runner runner(engine, script, out, std::move(frame));
    return runner.run();
}

}  // namespace ih
