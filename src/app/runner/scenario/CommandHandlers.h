#pragma once
// The handlers the command table (ScenarioCommands.cpp) names, by the file that holds them. Each
// reads its line's words through the runner and throws ScenarioStop when it cannot go on.
namespace ih {

class ScenarioRunner;

namespace scenario {

// GameControl.cpp: the store, the scene, time, the device, the advertising service's test
// inventory, and the mark that expectations count from.
void store_clear(ScenarioRunner& r);
void store_int(ScenarioRunner& r);
void store_string(ScenarioRunner& r);
void load(ScenarioRunner& r);
void wait(ScenarioRunner& r);
void timescale(ScenarioRunner& r);
void random_fixed(ScenarioRunner& r);
void random_seeded(ScenarioRunner& r);
void online(ScenarioRunner& r);
void ads_fill(ScenarioRunner& r);
void ads_watch(ScenarioRunner& r);
void ads_close(ScenarioRunner& r);
void screen(ScenarioRunner& r);
void screen_at(ScenarioRunner& r);
void menu_new_gym(ScenarioRunner& r);
void mark(ScenarioRunner& r);

// PlayerDriving.cpp: what a player's hands and feet would do, look at a target, walk to it along
// the navigation mesh, press the action button or another button, type on the on-screen keyboard.
void look(ScenarioRunner& r);
void look_from_place(ScenarioRunner& r);
void look_from_point(ScenarioRunner& r);
void walk(ScenarioRunner& r);
void act(ScenarioRunner& r);
void press(ScenarioRunner& r);
void type(ScenarioRunner& r);

// Expectations.cpp: `expect`, each comparing what the game holds with what the script
// says and reporting "FILE:LINE: expected ..., got ..." to the runner when they differ.
void expect_store(ScenarioRunner& r);
void expect_active(ScenarioRunner& r);
void expect_text(ScenarioRunner& r);
void expect_log(ScenarioRunner& r);
void expect_no_log(ScenarioRunner& r);
void expect_event(ScenarioRunner& r);
void expect_no_event(ScenarioRunner& r);
void expect_value(ScenarioRunner& r);
void expect_copies(ScenarioRunner& r);
void expect_onscreen(ScenarioRunner& r);

// Printing.cpp: `print`, what the game holds, written to the report for a person.
void print_store(ScenarioRunner& r);
void print_tree(ScenarioRunner& r);
void print_positions(ScenarioRunner& r);
void print_log(ScenarioRunner& r);
void print_events(ScenarioRunner& r);
void print_target(ScenarioRunner& r);

}  // namespace scenario
}  // namespace ih
