// The scenario commands' one table: every form reads back as itself, a line that fits none says
// what was meant, and docs/scenarios.md and --help-scenario list what the table holds.
#include "app/runner/scenario/ScenarioCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/DocTable.h"
#include "app/runner/scenario/Scenario.h"

namespace ih {
namespace {

// A line written from a form: each placeholder filled with a word it takes; optional words too
// when `with_optional`.
std::string line_from(const ScenarioCommand& c, bool with_optional) {
    std::string line(c.verb);
    std::string form(c.args);
    std::istringstream words(form);
    for (std::string w; words >> w;) {
        // Brackets are peeled off one word at a time, so "[COUNT]" becomes "COUNT" and is then
        // filled like a required word, or dropped when the optional words are left out.
        bool optional = w.front() == '[';
        if (optional) w = w.substr(1, w.size() - 2);
        if (optional && !with_optional) continue;
        // The order of these branches matters. A choice takes its first word ("on|off" gives "on")
        // and is not filled further. The named placeholders come before the test for a capital
        // letter, which would otherwise turn N or TEXT into a target. Lower-case words are
        // keywords and stay as they are.
        if (w.find('|') != std::string::npos) w = w.substr(0, w.find('|'));
        else if (w == "WxH") w = "640x480";
        else if (w == "N" || w == "COUNT" || w == "SECONDS" || w == "X" || w == "Y" || w == "Z") w = "1";
        else if (w == "TEXT" || w == "VALUE") w = "two words";
        else if (w[0] >= 'A' && w[0] <= 'Z') w = "tag:Thing";
        line += " " + w;
    }
    return line;
}

// Compares addresses, not texts: the parser has to point into the very table that
// scenario_commands() returns. A form hidden behind another that also fits its line is caught
// here, since the line would then come back with the other's address.
TEST(ScenarioCommands, EveryFormReadsBackAsItselfWithItsNumbersInRange) {
    for (const ScenarioCommand& c : scenario_commands())
        for (bool with_optional : {true, false}) {
            std::string line = line_from(c, with_optional);
            ScenarioScript script;
            // Stops the test on a throw, because the next line needs a parsed script to look into.
            ASSERT_NO_THROW(script = parse_scenario_text(line + "\n", "x.scn")) << line;
            EXPECT_EQ(script.lines.at(0).command, &c) << line << " was read as " << script.lines[0].command->form();
        }
}

// The report narrows with the words that already fit: "store" alone lists the three store forms,
// while "store int Coins" names just the one with the missing number. A screen size out of range,
// such as 0x480 or 640x16385, is answered with the form as well.
TEST(ScenarioCommands, ALineThatFitsNoFormSaysWhatWasMeant) {
    const std::pair<const char*, const char*> cases[] = {
        {"frobnicate", "x.scn:1: unknown command \"frobnicate\""},
        {"store", "x.scn:1: expected \"store clear | store int KEY N | store string KEY [TEXT]\""},
        {"store int Coins", "x.scn:1: expected \"store int KEY N\""},
        {"store clear now", "x.scn:1: expected \"store clear\""},
        {"look tag:Desk from", "x.scn:1: expected \"look TARGET [from PLACE | from X Y Z]\""},
        {"look tag:Desk at 1 2 3", "x.scn:1: expected \"look TARGET [from PLACE | from X Y Z]\""},
        {"ads", "x.scn:1: expected \"ads fill on|off | ads watch | ads close\""},
        {"ads fill maybe", "x.scn:1: expected \"ads fill on|off\""},
        {"online maybe", "x.scn:1: expected \"online on|off\""},
        {"act now", "x.scn:1: expected \"act\""},
        {"type", "x.scn:1: expected \"type TEXT\""},
        {"press", "x.scn:1: expected \"press OPERATION [ARG]\""},
        {"screen 0x480", "x.scn:1: expected \"screen WxH [at X]\""},
        {"screen 640x16385", "x.scn:1: expected \"screen WxH [at X]\""},
        {"print", "x.scn:1: expected \"print store|tree|positions|log|events|TARGET\""},
        {"expect", "x.scn:1: expected \"expect store|active|text|log|no-log|event|no-event|value|copies|onscreen ...\""},
        {"expect nothing", "x.scn:1: expected \"expect store|active|text|log|no-log|event|no-event|value|copies|onscreen ...\""},
        {"expect log debug \"x\"", "x.scn:1: expected \"expect log info|error TEXT\""},
        {"expect log info", "x.scn:1: expected \"expect log info|error TEXT\""},
        {"expect active tag:Door maybe", "x.scn:1: expected \"expect active TARGET on|off\""},
        {"type \"not closed", "x.scn:1: a quoted text is not closed"},
    };
    for (auto [line, want] : cases) {
        // Stays empty when the line parses, which then fails the comparison below, as each wanted
        // message has text.
        std::string error;
        try {
            parse_scenario_text(std::string(line) + "\n", "x.scn");
        } catch (const ScriptError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, want) << line;
    }
}

// The docs are compared by position, so a command added to or moved in the table needs the same
// change in docs/scenarios.md.
TEST(ScenarioCommands, TheDocsAndTheHelpListEveryFormWithItsHelp) {
    auto rows = test::doc_table("docs/scenarios.md", "## Scenarios");
    const auto& table = scenario_commands();
    // The loop indexes the rows by the table's count, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(rows.size(), table.size());
    std::string help = scenario_help_text();
    for (std::size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 2u);
        // doc_table has already turned "\|" into "|", so a form with choices compares directly.
        EXPECT_EQ(rows[i][0], "`" + table[i].form() + "`");
        EXPECT_EQ(rows[i][1], table[i].help) << table[i].form();
        // The two spaces on both sides keep a short form from being found inside a longer one that
        // begins with the same words. The help text is then looked for from that place on, and has
        // to end its line.
        auto at = help.find("  " + table[i].form() + "  ");
        ASSERT_NE(at, std::string::npos) << table[i].form();
        EXPECT_NE(help.find(std::string(table[i].help) + "\n", at), std::string::npos) << table[i].form();
    }
}

}  // namespace
}  // namespace ih
