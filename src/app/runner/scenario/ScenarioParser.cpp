// Reading a script: words, the command each line fits, and its written-out numbers.
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/runner/scenario/Scenario.h"
#include "app/runner/scenario/ScenarioCommand.h"
#include "app/runner/scenario/ScenarioWords.h"

namespace ih {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A double-quoted word from t[i] (the opening quote) on, with \" and \\ unescaped.
std::string quoted_word(const std::string& t, std::size_t& i, const std::string& where) {
    std::string word;
    ++i;
    while (i < t.size()) {
        char c = t[i++];
        if (c == '\\' && i < t.size() && (t[i] == '"' || t[i] == '\\')) word += t[i++];
        else if (c == '"') return word;
        else word += c;
    }
    throw ScriptError(where + ": a quoted text is not closed");
}

// The line without its comment: all of it when its first word starts with '#', else from a
// lone '#' word outside quotes on ("wait 1 # settle"). A '#' that starts a longer word is a
// value ("#FF6B5BFF"). Comments are cut before anything is read, so they may hold any text.
std::string_view without_comment(std::string_view raw) {
    std::size_t i = 0;
    for (bool first = true; i < raw.size(); first = false) {
        while (i < raw.size() && is_blank(raw[i])) ++i;
        if (i == raw.size()) break;
        bool lone = i + 1 == raw.size() || is_blank(raw[i + 1]);
        if (raw[i] == '#' && (first || lone)) return raw.substr(0, i);
        if (raw[i] == '"') {
            for (++i; i < raw.size() && raw[i] != '"'; ++i)
                if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) ++i;
            ++i;
        } else {
            while (i < raw.size() && !is_blank(raw[i])) ++i;
        }
    }
    return raw;
}

ScenarioLine tokenize(std::string_view raw, int number, const std::string& where) {
    ScenarioLine line;
    line.number = number;
    std::size_t b = 0, e = raw.size();
    while (b < e && is_blank(raw[b])) ++b;
    while (e > b && is_blank(raw[e - 1])) --e;
    line.text = std::string(raw.substr(b, e - b));
    const std::string& t = line.text;
    std::size_t i = 0;
    while (i < t.size()) {
        if (is_blank(t[i])) {
            ++i;
            continue;
        }
        line.starts.push_back(i);
        line.quoted.push_back(t[i] == '"');
        if (t[i] == '"') {
            line.words.push_back(quoted_word(t, i, where));
            continue;
        }
        std::string word;
        while (i < t.size() && !is_blank(t[i])) word += t[i++];
        line.words.push_back(word);
    }
    return line;
}

}  // namespace

ScenarioScript parse_scenario_text(const std::string& text, const std::filesystem::path& file) {
    ScenarioScript script;
    script.file = file;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string where = file.string() + ":" + std::to_string(number);
        ScenarioLine line = tokenize(without_comment(raw), number, where);
        if (line.words.empty()) continue;
        line.command = &find_scenario_command(line.words, where);
        for (std::size_t i : line.command->number_words(line.words))
            if (!has_placeholder(line.words[i])) line.command->number(line.words[i], where);
        script.lines.push_back(std::move(line));
    }
    return script;
}

ScenarioScript parse_scenario(const std::filesystem::path& file) {
    // A directory would read as an empty script that passes; a FIFO would never end.
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw std::runtime_error(file.string() + ": not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the scenario");
    std::stringstream ss;
    ss << in.rdbuf();
    return parse_scenario_text(ss.str(), file);
}

}  // namespace ih
