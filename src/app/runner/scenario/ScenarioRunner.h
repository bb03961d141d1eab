#pragma once
// Runs a parsed script line by line: each line's command handler (ScenarioCommand.h) reads its
// words through the runner, with {Type.Field} replaced, and reports its checks to it.
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runner/scenario/Scenario.h"
#include "platform/log/Log.h"
#include "platform/scene/FieldPath.h"

namespace ih {

class SceneObject;

// A command that cannot go on: the run stops with status 1.
struct ScenarioStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScenarioRunner {
public:
    // Expectations look at the log since the last mark, so only that is kept, and at most this
    // many lines of it (some nine minutes of the look ray's line a frame): a long run stays in
    // bounded memory, and an expectation that would need a dropped line says so.
    static constexpr std::size_t log_window = std::size_t{1} << 15;
    static constexpr double frame_length = 1.0 / 60.0;

    ScenarioRunner(Engine& engine, const ScenarioScript& script, std::ostream& out, FrameRunner frame);
    int run();

    Engine& engine() { return engine_; }
    std::ostream& out() { return out_; }
    const ScenarioScript& script() const { return script_; }
    const ScenarioLine& line() const { return *line_; }
    std::string where() const;

    // The word at `index`, with {Type.Field} replaced by the field's value.
    std::string arg(std::size_t index);
    // The number at `index`, checked against its form's range after {Type.Field} is replaced.
    double number(std::size_t index);
    // The rest of the line from word `index`: a quoted word as it is, else the raw text.
    std::string text_from(std::size_t index);

    // A target: "tag:TAG", "path:A/B/C" or a field path. Stops the run when it names nothing.
    FieldValues resolve(const std::string& target);
    SceneObject& target_object(const std::string& target);

    void frame() { frame_(frame_length); }
    void check(bool ok, const std::string& expected, const std::string& got);
    // One line of the report, escaped and cut short.
    void report(const std::string& line);

    // Log lines and events since the last mark; `log_dropped` counts the mark's lines the window
    // no longer keeps.
    void mark();
    std::vector<LogLine> log_since_mark() const { return capture_.lines_from(log_mark_); }
    std::vector<LogLine> recent_log(std::size_t count) const;
    std::size_t log_dropped() const;
    std::size_t event_mark() const { return event_mark_; }

private:
    int finish(int status);
    std::string substitute(const std::string& s);

    Engine& engine_;
    const ScenarioScript& script_;
    std::ostream& out_;
    LogCapture capture_;
    FrameRunner frame_;
    const ScenarioLine* line_ = nullptr;
    std::size_t log_mark_ = 0;
    std::size_t event_mark_ = 0;
    int passed_ = 0;
    int failed_ = 0;
};

// A text from the game in quotes, for the report (which escapes it as the log does).
std::string quoted_line(const std::string& s);

}  // namespace ih
