/*
 * Holds a running game against what a scenario script expects of its store, objects, log,
 * analytics events, field values, template copies and screen layout. Each handler takes its words
 * from the runner's current line, gets the actual state through the runner, and hands the verdict
 * to check with both sides as text. The log and event handlers look only at what came after the
 * runner's mark, so their answer depends on where the script put it. Where there is nothing to
 * compare, such as an object without a label, the handler throws instead.
 */
#include "app/runner/scenario/CommandHandlers.h"

#include <cmath>

#include "app/runner/scenario/ScenarioCommand.h"
#include "app/runner/scenario/ScenarioRunner.h"
#include "app/runner/scenario/ScenarioWords.h"
#include "platform/Engine.h"
#include "platform/prefs/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace ih::scenario {

namespace {

// The last few lines since the mark, for a report of a log line that did not come.
std::string recent_log_text(const ScenarioRunner& r) {
    std::string s;
    auto lines = r.recent_log(5);
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += std::string(i == 0 ? "" : " | ") + to_string(lines[i].level) + " " + quoted_line(lines[i].text);
    return s.empty() ? "no log lines" : s;
}

// Whether the line (level and text from the command's words) was logged since the mark.
bool logged(ScenarioRunner& r, const std::string& want) {
    // The level is the third word of the line; anything but "info" is looked for as an error.
    const auto& w = r.line().words;
    LogLevel level = w[2] == "info" ? LogLevel::Info : LogLevel::Error;
    bool seen = false;
    for (const LogLine& line : r.log_since_mark())
        if (line.level == level && line.text == want) seen = true;
    // Dropped lines matter only when nothing matched: a match among the kept lines settles the
    // question, but without one the wanted line may have been dropped, so neither yes nor no would
    // be true.
    if (!seen && r.log_dropped())
        throw ScriptError(r.where() + ": the log since the last mark is longer than the " +
                          std::to_string(ScenarioRunner::log_window) + " lines kept, so \"" + w[1] +
                          "\" cannot be answered; put a mark nearer the lines it looks for");
    return seen;
}

// The mark is an index into the analytics list: with a mark of 3 and five events, those at 3 and 4
// are examined.
int events_since_mark(ScenarioRunner& r, const std::string& name) {
    int count = 0;
    auto& events = r.engine().analytics().events();
    for (std::size_t i = r.event_mark(); i < events.size(); ++i)
        if (events[i].name == name) ++count;
    return count;
}

}  // namespace

void expect_store(ScenarioRunner& r) {
    std::string key = r.arg(2), want = r.text_from(3);
    std::string got;
    bool has_int = false, has_string = false;
    // If a key is listed both as an integer and as a string, the integer wins in either order: it
    // overwrites an earlier string, and a later string is skipped once has_int is set.
    for (auto& e : r.engine().store().entries()) {
        if (e.key != key) continue;
        if (e.is_int) has_int = true, got = std::to_string(e.int_value);
        else if (!has_int) has_string = true, got = e.string_value;
    }
    // A key never written reads 0 as an integer and "" as a string.
    if (!has_int && !has_string) got = is_number(want, true) ? "0" : "";
    // The comparison is between texts, so a stored integer 5 matches "5" but not "05".
    r.check(got == want, "store " + key + " = " + quoted_line(want), quoted_line(got));
}

void expect_active(ScenarioRunner& r) {
    SceneObject& o = r.target_object(r.arg(2));
    const std::string& state = r.line().words[3];
    r.check(o.active_self() == (state == "on"), o.path() + " " + state, o.active_self() ? "on" : "off");
}

void expect_text(ScenarioRunner& r) {
    SceneObject& o = r.target_object(r.arg(2));
    auto* t = o.get_component<Text>();
    // A label on the object itself goes before one on its children.
    if (!t) t = o.get_component_in_children<Text>(true);
    if (!t) throw ScenarioStop("expected a text label on " + o.path() + ", got none");
    std::string want = r.text_from(3);
    r.check(t->text == want, "text " + quoted_line(want) + " on " + o.path(), quoted_line(t->text));
}

void expect_log(ScenarioRunner& r) {
    std::string want = r.text_from(3);
    r.check(logged(r, want), "log " + r.line().words[2] + " " + quoted_line(want), recent_log_text(r));
}

void expect_no_log(ScenarioRunner& r) {
    std::string want = r.text_from(3);
    // A pass can be relied on even after a long log, because logged throws rather than returning
    // false when lines since the mark were dropped.
    r.check(!logged(r, want), "no log " + r.line().words[2] + " " + quoted_line(want), "it was logged");
}

void expect_event(ScenarioRunner& r) {
    std::string name = r.arg(2);
    int count = events_since_mark(r, name);
    // Without a number one event or more will do; with one the count must be exact, so two events
    // fail an expected 1.
    if (r.line().words.size() < 4) return r.check(count > 0, "event " + name, "none");
    int want = static_cast<int>(r.number(3));
    r.check(count == want, "event " + name + " " + std::to_string(want) + " times", std::to_string(count));
}

void expect_no_event(ScenarioRunner& r) {
    std::string name = r.arg(2);
    int count = events_since_mark(r, name);
    r.check(count == 0, "no event " + name, std::to_string(count));
}

// A float field matches a number within a relative 1e-4; anything else by its text.
void expect_value(ScenarioRunner& r) {
    std::string target = r.arg(2), want = r.text_from(3);
    FieldValues values = r.resolve(target);
    // A list is refused even when it holds a single entry.
    if (values.list || values.values.size() != 1) throw ScenarioStop("\"" + target + "\" names a list, not one value");
    const Value& v = values.values[0];
    bool ok;
    if (auto* f = std::get_if<float>(&v); f && is_number(want, false)) {
        double b = std::stod(want);
        // The tolerance grows with the wanted number but never drops below 1e-4: for 200 it is
        // 0.02, so 200.01 passes, while for 0.5 it stays 0.0001.
        ok = std::abs(*f - b) <= 1e-4 * std::max(1.0, std::abs(b));
    } else {
        ok = value_text(v) == want;
    }
    r.check(ok, target + " = " + want, value_text(v));
}

void expect_copies(ScenarioRunner& r) {
    std::string name = r.arg(2);
    // The prefix is optional and nine characters long, so "template:Coin" and "Coin" look up the
    // same template.
    if (name.rfind("template:", 0) == 0) name = name.substr(9);
    SceneObject* t = r.engine().find_template(name);
    if (!t) throw ScenarioStop("expected a template \"" + name + "\", got none");
    int want = static_cast<int>(r.number(3));
    int got = r.engine().count_copies(*t);
    r.check(got == want, std::to_string(want) + " copies of " + name, std::to_string(got));
}

void expect_onscreen(ScenarioRunner& r) {
    SceneObject& o = r.target_object(r.arg(2));
    // An empty problem means the object passed; otherwise the text itself becomes the "got" part
    // of the report.
    std::string problem = onscreen_problem(o, ui_frame(r.engine()));
    r.check(problem.empty(), o.path() + " wholly on screen, large enough and uncovered", problem);
}

}  // namespace ih::scenario
