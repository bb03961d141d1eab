#pragma once
// The scenario commands: one row per form of a command, read by the parser (does a line fit a
// form, are its numbers in range), by the runner (which handler runs it) and by --help-scenario
// and the list in docs/scenarios.md (a test holds that list to the table).
//
// An argument form is blank-separated words: a lowercase word is itself; "a|b" is either word;
// an uppercase word takes one word, a number for N, COUNT, SECONDS, X, Y and Z (in the row's
// range) and a screen size for WxH; TEXT and VALUE last take the rest of the line; a word in
// brackets last may be left out.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ih {

class ScenarioRunner;

// A line that does not fit its command, or holds a number out of its range: the run stops with
// status 2, before it starts when the number is written out.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The numbers of a form: whole or not, and the range they are taken in. A number outside it (an
// int key past 32 bits, a wait of years, an endless time scale) is a mistake in the script,
// refused like a misspelled command rather than clipped or looped on.
struct NumberForm {
    bool whole = false;
    double low = 0, high = 0;
};

struct ScenarioCommand {
    std::string_view verb;
    std::string_view args;  // the argument form
    void (*run)(ScenarioRunner&);
    std::string_view help;  // one line
    NumberForm numbers{};

    std::string form() const;  // "verb args"
    bool fits(const std::vector<std::string>& words) const;
    // The words of a fitting line that are numbers, by index.
    std::vector<std::size_t> number_words(const std::vector<std::string>& words) const;
    // `text` as this form's number, or a ScriptError at `where`.
    double number(const std::string& text, const std::string& where) const;
};

// Every form, in the order --help-scenario lists them; a line runs the first form it fits.
const std::vector<ScenarioCommand>& scenario_commands();

// A line's command, or a ScriptError at `where` naming the forms it could have meant.
const ScenarioCommand& find_scenario_command(const std::vector<std::string>& words, const std::string& where);

}  // namespace ih
