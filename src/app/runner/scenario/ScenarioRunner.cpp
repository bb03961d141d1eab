/*
 * Plays a parsed script against the engine. `run` hands each line to its command's handler, which
 * reads its words back through `arg`, `number` and `text_from` and reports through `check`; these
 * work on `line_`, so it is set before the handler is called. A failed check is counted and the
 * script goes on, while an exception ends it. Placeholders pass through `substitute` to `resolve`,
 * which looks them up in the live scene at that moment.
 */
#include "app/runner/scenario/ScenarioRunner.h"

#include <ostream>

#include "app/runner/scenario/ScenarioCommand.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/Store.h"
#include "platform/scene/SceneLoader.h"
#include "platform/visual/Camera.h"

namespace ih {

ScenarioRunner::ScenarioRunner(Engine& engine, const ScenarioScript& script, std::ostream& out, FrameRunner frame)
    : engine_(engine), script_(script), out_(out), capture_(engine.log(), log_window), frame_(std::move(frame)) {
    // The default holds `this`, so the runner must stay where it was built.
    if (!frame_) frame_ = [this](double seconds) { engine_.frame(seconds); };
}

int ScenarioRunner::run() {
    for (const ScenarioLine& line : script_.lines) {
        line_ = &line;
        // The `std::exception` handler has to stay last: a ScenarioStop is a `runtime_error` and
        // would end there with status 2 instead of 1.
        try {
            // `words[0]` exists because the parser drops lines without words.
            if (!line.command) throw ScenarioStop("\"" + line.words[0] + "\" is parsed but has no handler");
            line.command->run(*this);
        } catch (const ScenarioStop& stop) {
            report(where() + ": " + stop.what());
            ++failed_;
            return finish(1);
        } catch (const SceneError& err) {
            report(where() + ": " + err.what());
            return finish(2);
        } catch (const ScriptError& err) {
            // No `where()` in front: a script error carries its own place, which `number` hands
            // down for it.
            report(err.what());
            return finish(2);
        } catch (const StoreError&) {
            // The program reports a failed save in its own words (what was and was not saved)
            // and stops; the script only says where.
            report(where() + ": stopped by a failed save");
            throw;
        } catch (const std::exception& err) {
            // Whatever else stops a command is reported at the line that ran into it.
            report(where() + ": " + err.what());
            return finish(2);
        }
    }
    // Failed checks did not stop the script, so they show up only here: 5 passed and 1 failed
    // gives status 1.
    return finish(failed_ ? 1 : 0);
}

int ScenarioRunner::finish(int status) {
    report(script_.file.string() + ": " + std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed");
    return status;
}

// Valid only once `run` has picked a line, as `line_` starts out null.
std::string ScenarioRunner::where() const { return script_.file.string() + ":" + std::to_string(line_->number); }

void ScenarioRunner::check(bool ok, const std::string& expected, const std::string& got) {
    if (ok) {
        ++passed_;
        return;
    }
    ++failed_;
    report(where() + ": expected " + expected + ", got " + got);
}

void ScenarioRunner::report(const std::string& line) {
    // What a script or a scene holds may be huge or carry a terminal's control codes.
    out_ << one_short_line(line, 600) << '\n';
}

// The parser skips the number check for words with a placeholder, so the range is checked here on
// the replaced text.
double ScenarioRunner::number(std::size_t index) { return line_->command->number(arg(index), where()); }

// A missing word makes `at` throw, which `run` reports at this line with status 2.
std::string ScenarioRunner::arg(std::size_t index) { return substitute(line_->words.at(index)); }

std::string ScenarioRunner::text_from(std::size_t index) {
    const ScenarioLine& l = *line_;
    if (index >= l.words.size()) return "";
    // Only a quoted word that ends the line loses its quotes; if more words follow, the raw text
    // is taken, with quotes and inner spaces kept.
    if (l.quoted[index] && index + 1 == l.words.size()) return substitute(l.words[index]);
    return substitute(l.text.substr(l.starts[index]));
}

// One pass from left to right: in "a{X.Y}b" the braces are at 1 and 5, "X.Y" is resolved, and
// reading goes on at 6. A replaced value is not scanned again, so braces in it stay as text.
std::string ScenarioRunner::substitute(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto open = s.find('{', i);
        auto close = open == std::string::npos ? open : s.find('}', open);
        // A brace that is never closed is ordinary text.
        if (close == std::string::npos) {
            out += s.substr(i);
            break;
        }
        out += s.substr(i, open - i);
        FieldValues r = resolve(s.substr(open + 1, close - open - 1));
        // A list is refused even when it holds a single value.
        if (r.list || r.values.empty()) throw ScenarioStop("{" + s.substr(open + 1, close - open - 1) + "} is not one value");
        out += value_text(r.values[0]);
        i = close + 1;
    }
    return out;
}

FieldValues ScenarioRunner::resolve(const std::string& target) {
    FieldValues r;
    if (target.rfind("tag:", 0) == 0) {
        // Objects whose collider is switched off cannot be looked at, so they do not count.
        auto found = engine_.find_with_tag(target.substr(4));
        std::erase_if(found, [](SceneObject* o) {
            auto* c = o->get_component<BoxCollider>();
            return c && !c->enabled();
        });
        if (found.empty()) throw ScenarioStop("expected an active object tagged \"" + target.substr(4) + "\", got none");
        // The object nearest the camera wins; with equal distances, or without an active camera,
        // the earlier one found is kept.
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
        if (!o) throw ScenarioStop("expected an object at \"" + target.substr(5) + "\", got none");
        r.values.push_back(o->ref());
        return r;
    }
    try {
        return FieldPath(target).read(engine_.roots());
    } catch (const FieldPathError& e) {
        // Turned into a stop so that a path that cannot be read ends the run with status 1, like a
        // missing tag or object.
        throw ScenarioStop(e.what());
    }
}

SceneObject& ScenarioRunner::target_object(const std::string& target) {
    FieldValues r = resolve(target);
    if (r.list || r.values.size() != 1) throw ScenarioStop("\"" + target + "\" names a list, not one object");
    SceneObject* o = value_object(r.values[0]);
    if (!o) throw ScenarioStop("\"" + target + "\" is " + value_text(r.values[0]) + ", not an object");
    return *o;
}

void ScenarioRunner::mark() {
    log_mark_ = capture_.size();
    capture_.forget_before(log_mark_);
    event_mark_ = engine_.analytics().events().size();
}

std::vector<LogLine> ScenarioRunner::recent_log(std::size_t count) const {
    std::size_t total = capture_.size();
    // The inner `min` keeps the unsigned subtraction from wrapping: 3 lines with a count of 10
    // start at 0. The `max` never reaches back past the mark: 50 lines, a count of 10 and a mark
    // at 45 start at 45.
    return capture_.lines_from(std::max(log_mark_, total - std::min(total, count)));
}

std::size_t ScenarioRunner::log_dropped() const {
    std::size_t first = capture_.first_kept();
    return first > log_mark_ ? first - log_mark_ : 0;
}

std::string quoted_line(const std::string& s) { return "\"" + s + "\""; }

int run_scenario(Engine& engine, const ScenarioScript& script, std::ostream& out, FrameRunner frame) {
    ScenarioRunner runner(engine, script, out, std::move(frame));
    return runner.run();
}

}  // namespace ih
