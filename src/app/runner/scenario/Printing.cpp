#include "app/runner/scenario/CommandHandlers.h"

#include <cmath>
#include <functional>
#include <ostream>

#include "app/runner/scenario/ScenarioRunner.h"
#include "platform/Engine.h"
#include "platform/prefs/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UiLayout.h"

namespace ih::scenario {

void print_store(ScenarioRunner& r) {
    for (auto& e : r.engine().store().entries())
        r.out() << one_line(e.key) << '\t' << (e.is_int ? std::to_string(e.int_value) : "\"" + one_line(e.string_value) + "\"")
                << '\n';
}

void print_tree(ScenarioRunner& r) {
    std::ostream& out = r.out();
    std::function<void(const SceneObject&, int)> walk = [&](const SceneObject& o, int depth) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << one_line(o.name) << (o.active_self() ? "" : " (off)");
        if (!o.tag.empty()) out << " #" << one_line(o.tag);
        for (auto& c : o.components()) out << " [" << c->type().name << "]";
        out << '\n';
        for (auto& child : o.children()) walk(*child, depth + 1);
    };
    for (auto& root : r.engine().roots()) walk(*root, 0);
}

// Where each top-level object stands (customers and the player among them), so whole runs can
// be compared across machines.
void print_positions(ScenarioRunner& r) {
    for (auto& root : r.engine().roots()) {
        glm::vec3 p = root->transform().position();
        r.out() << one_line(root->path()) << '\t' << vec_text(&p.x, 3) << '\n';
    }
}

void print_log(ScenarioRunner& r) {
    if (std::size_t dropped = r.log_dropped())
        r.out() << "(" << dropped << " earlier lines since the mark are no longer kept)\n";
    for (const LogLine& line : r.log_since_mark()) r.out() << to_string(line.level) << '\t' << one_line(line.text) << '\n';
}

void print_events(ScenarioRunner& r) {
    auto& events = r.engine().analytics().events();
    for (std::size_t i = r.event_mark(); i < events.size(); ++i) r.out() << one_line(events[i].name) << '\n';
}

namespace {

void print_pixels(std::ostream& out, const char* what, const UiBox& box, const UiFrame& frame) {
    glm::vec2 lo = box.min * frame.pixels_per_unit, hi = box.max * frame.pixels_per_unit;
    out << '\t' << what << ' ' << std::lround(lo.x) << ',' << std::lround(lo.y) << " to " << std::lround(hi.x) << ','
        << std::lround(hi.y);
}

}  // namespace

// Each value the target names, an object as its path, tag and active flag; a UI element with its
// box on screen in pixels, for window tests that tap it, and a label with where its letters are
// drawn (its wrapped lines), for tests that look for text running into other text; blanks draw
// no letters (the space key's own character).
void print_target(ScenarioRunner& r) {
    FieldValues values = r.resolve(r.arg(1));
    for (std::size_t i = 0; i < values.values.size(); ++i) {
        SceneObject* o = value_object(values.values[i]);
        if (!o) {
            r.out() << i << '\t' << one_line(value_text(values.values[i])) << '\n';
            continue;
        }
        r.out() << i << '\t' << one_line(o->path()) << '\t' << one_line(o->tag) << '\t' << (o->active_self() ? "on" : "off");
        UiFrame frame = ui_frame(r.engine());
        if (o->get_component<Rect>()) print_pixels(r.out(), "pixels", ui_box(*o, frame), frame);
        if (const Text* text = o->get_component<Text>(); text && text->enabled() &&
                                          strip_markup(text->text).find_first_not_of(" \t\n") != std::string::npos)
            if (std::optional<UiBox> drawn = text_box(*o, *text, frame)) print_pixels(r.out(), "text", *drawn, frame);
        r.out() << '\n';
    }
}

}  // namespace ih::scenario
