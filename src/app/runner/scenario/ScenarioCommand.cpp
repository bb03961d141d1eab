/*
 * Matches a script line to a row of the command table and reads the numbers in it.
 * find_scenario_command gathers the rows with the line's verb and returns the first whose form
 * fits; if none does, meant words the error from those same rows. A form is split into tokens
 * whenever it is needed, and token k stands for word k + 1 of the line, since word 0 is the verb.
 * Matching lets any word stand for a number; its value and range are checked separately by number.
 */
#include "app/runner/scenario/ScenarioCommand.h"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "app/runner/scenario/ScenarioWords.h"
#include "platform/text/ReadNumber.h"

namespace ih {

namespace {

enum class Slot { Literal, Choice, Word, Number, Size, Rest };

// The text is a view into the row's argument form, so a token must not outlive that string.
struct Token {
    Slot slot;
    bool optional;  // in brackets: it may be left out (only last)
    std::string_view text;
};

// The order of the tests matters: the special uppercase names must be caught before the last line,
// which would make them plain words. So "on|off" is a choice, "N" a number, "KEY" a word and "int"
// a literal. The word must not be empty, as its first letter is read; forms therefore keep single
// blanks between words.
Slot slot_of(std::string_view word) {
    if (word.find('|') != std::string_view::npos) return Slot::Choice;
    if (word == "N" || word == "COUNT" || word == "SECONDS" || word == "X" || word == "Y" || word == "Z")
        return Slot::Number;
    if (word == "WxH") return Slot::Size;
    if (word == "TEXT" || word == "VALUE") return Slot::Rest;
    return word[0] >= 'A' && word[0] <= 'Z' ? Slot::Word : Slot::Literal;
}

std::vector<Token> tokens(std::string_view args) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < args.size()) {
        std::size_t end = args.find(' ', i);
        if (end == std::string_view::npos) end = args.size();
        std::string_view word = args.substr(i, end - i);
        bool optional = word.size() > 2 && word.front() == '[' && word.back() == ']';
        // The brackets go before the slot is chosen, so "[COUNT]" becomes an optional number.
        if (optional) word = word.substr(1, word.size() - 2);
        out.push_back({slot_of(word), optional, word});
        i = end + 1;
    }
    return out;
}

bool is_choice(std::string_view choices, const std::string& word) {
    std::size_t i = 0;
    while (true) {
        std::size_t bar = choices.find('|', i);
        // Compares whole alternatives: in "info|error", "error" fails against "info", then matches
        // the rest from index 5, while "err" matches neither.
        if (choices.substr(i, bar == std::string_view::npos ? bar : bar - i) == word) return true;
        if (bar == std::string_view::npos) return false;
        i = bar + 1;
    }
}

bool word_fits(const Token& t, const std::string& word) {
    switch (t.slot) {
        case Slot::Literal: return t.text == word;
        case Slot::Choice: return is_choice(t.text, word);
        case Slot::Size: return screen_size(word).has_value();
        // A number slot takes any word here, so "store int k abc" still finds its row and is then
        // refused with a message about the number and its range.
        default: return true;
    }
}

// Twelve digits, because the default six would show 2147483647 as 2.14748e+09.
std::string range_text(double v) {
    std::ostringstream out;
    out << std::setprecision(12) << v;
    return out.str();
}

// What a line that fits no form of its verb was meant to be: the form its first argument picks
// ("store int"), else the verb's forms.
std::string meant(const std::vector<const ScenarioCommand*>& rows, const std::vector<std::string>& words) {
    // A literal or choice in first place is enough to pick the form: "store int" without the rest
    // is answered with "store int KEY N". Forms that begin with a free word, such as TARGET, can't
    // be told apart this way.
    if (words.size() >= 2)
        for (const ScenarioCommand* row : rows) {
            auto t = tokens(row->args);
            if (!t.empty() && (t[0].slot == Slot::Literal || t[0].slot == Slot::Choice) && word_fits(t[0], words[1]))
                return row->form();
        }
    if (rows.size() == 1) return rows[0]->form();
    std::string all;
    // One form the start of the others: "look TARGET [from PLACE | from X Y Z]".
    const std::string shortest = rows[0]->form() + " ";
    // Works when the first row is the start of all the others, so the table must list the shortest
    // form first. A single row that breaks the pattern drops the whole attempt.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::string form = rows[i]->form();
        if (form.rfind(shortest, 0) != 0) {
            all.clear();
            break;
        }
        all += (all.empty() ? "" : " | ") + form.substr(shortest.size());
    }
    if (!all.empty()) return shortest + "[" + all + "]";
    if (rows.size() <= 3) {
        for (const ScenarioCommand* row : rows) all += (all.empty() ? "" : " | ") + row->form();
        return all;
    }
    // Many forms: the verb and its first words, "expect store|active|... ...".
    bool longer = false;
    all = std::string(rows[0]->verb) + " ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto t = tokens(rows[i]->args);
        // at(0) throws on a form without arguments, so a verb with more than three forms needs an
        // argument in each of them.
        all += (i ? "|" : "") + std::string(t.at(0).text);
        longer = longer || t.size() > 1;
    }
    return longer ? all + " ..." : all;
}

}  // namespace

std::string ScenarioCommand::form() const {
    return args.empty() ? std::string(verb) : std::string(verb) + " " + std::string(args);
}

bool ScenarioCommand::fits(const std::vector<std::string>& words) const {
    if (words.empty() || words[0] != verb) return false;
    std::vector<Token> t = tokens(args);
    const std::size_t n = words.size();
    for (std::size_t k = 0; k < t.size(); ++k) {
        const std::size_t w = k + 1;
        // The rest of the line ends the matching. "store string KEY [TEXT]" has TEXT at word 3, so
        // three words are enough; without the brackets it would take four.
        if (t[k].slot == Slot::Rest) return n >= w + (t[k].optional ? 0 : 1);
        // The line has run out of words. "expect event NAME" has three, and COUNT would be word 3,
        // so it fits because COUNT is optional. Tokens after this one are not looked at, which is
        // why an optional word must come last.
        if (w >= n) return t[k].optional && n == w;
        if (!word_fits(t[k], words[w])) return false;
    }
    return n == t.size() + 1;
}

std::vector<std::size_t> ScenarioCommand::number_words(const std::vector<std::string>& words) const {
    std::vector<std::size_t> out;
    std::vector<Token> t = tokens(args);
    // The second bound skips an optional number that was left out.
    for (std::size_t k = 0; k < t.size() && k + 1 < words.size(); ++k)
        if (t[k].slot == Slot::Number) out.push_back(k + 1);
    return out;
}

double ScenarioCommand::number(const std::string& text, const std::string& where) const {
    const char* begin = text.data();
    const char* end = begin + text.size();
    double value = 0;
    std::from_chars_result r{};
    if (numbers.whole) {
        long long whole = 0;
        r = std::from_chars(begin, end, whole);
        value = static_cast<double>(whole);
    } else {
        r = read_real(begin, end, value);
    }
    // The whole text must be used up, so "3.5" is refused where a whole number is wanted, and so
    // is "12x". Both ends of the range are allowed.
    bool ok = !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(value) && value >= numbers.low &&
              value <= numbers.high;
    if (!ok)
        throw ScriptError(where + ": expected \"" + form() + "\" with " +
                          (numbers.whole ? "a whole number" : "a number") + " from " + range_text(numbers.low) +
                          " to " + range_text(numbers.high) + ", got \"" + text + "\"");
    return value;
}

const ScenarioCommand& find_scenario_command(const std::vector<std::string>& words, const std::string& where) {
    std::vector<const ScenarioCommand*> rows;
    for (const ScenarioCommand& row : scenario_commands())
        if (row.verb == words.at(0)) rows.push_back(&row);
    if (rows.empty()) throw ScriptError(where + ": unknown command \"" + words[0] + "\"");
    // The first fit wins, so the order of rows in the table decides between forms that take the
    // same line.
    for (const ScenarioCommand* row : rows)
        if (row->fits(words)) return *row;
    throw ScriptError(where + ": expected \"" + meant(rows, words) + "\"");
}

}  // namespace ih
