/*
 * Runs the settings panel and the question before a new gym: it finds what lies under a pixel,
 * changes the caller's Settings, and draws it all. Clicks go through hit() and keys through the
 * selected row; both end in apply(), whose Action tells the caller what to carry out. While the
 * question is open it takes over the clicks, the keys and the drawing until answer() closes it.
 * set_open() fills the list of rows, so it must run before the panel is used. Hits, pieces and
 * drawing work out their boxes from the same layout on each call, which keeps what is seen and
 * what can be clicked together.
 */
#include "app/desktop/SettingsMenu.h"

// Index of this file:
// [SECTION] layout: the question, the rows' kinds, the rows shown
// [SECTION] hits and pieces for the screen checks
// [SECTION] actions: clicks, keys, the answer
// [SECTION] drawing

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/render/Fonts.h"

namespace ih {

// [SECTION] layout: the question, the rows' kinds
namespace {

const char* const up_arrow = "\xE2\x96\xB2";
const char* const down_arrow = "\xE2\x96\xBC";
const char* const left_arrow = "\xE2\x97\x80";
const char* const right_arrow = "\xE2\x96\xB6";
// The order counts twice: the index picks the button's box in the layout, and stops() appends the
// buttons in this order for the keys. The loops over them in hit(), pieces() and draw() run to a
// fixed 3, so a fourth button needs those changed as well.
constexpr SettingRow actions[] = {SettingRow::NewGym, SettingRow::Resume, SettingRow::Quit};

// The question before a new gym: a smaller panel of its own, the safe answer on the left.
constexpr float confirm_w = 960, confirm_h = 560;
// Each line takes 60 units downwards, in confirm_pieces() and in draw_confirm() alike. The buttons
// start at 410 units, which bounds how many lines fit.
const char* const confirm_lines[] = {"Everything in this gym is lost: its name,", "its machines, its coins and its members.",
                                     "You start again on the street."};

// Geometry of the question's panel, in units that px() turns into screen pixels by scaling and
// then adding the panel's corner.
struct Layout {
    float scale;
    glm::vec2 origin;      // panel top-left in pixels
    float button_h = 96;   // in units: a finger's width on this display
    glm::vec2 px(float x, float y) const { return origin + glm::vec2(x, y) * scale; }
    // The panel grows by whatever the buttons gain over 96 units. Their top edge therefore stays
    // at 410 units (560 - 96 - 54), and taller buttons push the bottom edge down without covering
    // the text.
    float height() const { return confirm_h - 96 + button_h; }
};

// The tighter side sets the scale: 1280x720 gives min(0.667, 1.23) = 0.667, so the 960 units
// become 640 pixels, while on 720x1280 the width decides with 0.692. The 80 spare units leave a
// gap at the sides.
Layout confirm_layout(glm::ivec2 screen, float density) {
    Layout l;
    l.scale = std::min(screen.y / 1080.0f, screen.x / (confirm_w + 80.0f));
    // The smallest touch size is in pixels, so it is divided by the scale to become units. A
    // density below 1 counts as 1.
    l.button_h = std::max(l.button_h, touch_target_pixels * std::max(1.0f, density) / l.scale);
    // Must follow the button height, since height() depends on it and the panel would otherwise
    // sit off centre.
    l.origin = (glm::vec2(screen) - glm::vec2(confirm_w, l.height()) * l.scale) * 0.5f;
    return l;
}

// Both buttons are 400 units wide: keeping the gym spans 60 to 460 and starting over 500 to 900,
// which leaves 60 at each side and 40 between them.
UiBox confirm_box(const Layout& l, bool start_over) {
    float x = start_over ? confirm_w * 0.5f + 20.0f : 60.0f;
    float bottom = l.height() - 54;
    return {l.px(x, bottom - l.button_h), l.px(x + confirm_w * 0.5f - 80.0f, bottom)};
}

bool is_toggle(SettingRow row) {
    const SettingEntry* entry = setting_entry(row);
    return entry && entry->kind == SettingEntry::Kind::Toggle;
}

// The three buttons have no entry in the settings table; that absence is what tells them from
// settings.
bool is_action(SettingRow row) { return setting_entry(row) == nullptr; }

ImVec2 iv(glm::vec2 v) { return ImVec2(v.x, v.y); }

// The huge width limit keeps the text from wrapping, and the corner is rounded to whole pixels so
// that the glyphs stay sharp.
void centred_text(ImDrawList& list, ImFont* font, float size, glm::vec2 centre, ImU32 color, const std::string& text) {
    ImVec2 ext = font->CalcTextSizeA(size, 1e30f, 0, text.c_str());
    list.AddText(font, size, ImVec2(std::round(centre.x - ext.x * 0.5f), std::round(centre.y - ext.y * 0.5f)), color, text.c_str());
}

}  // namespace

// Starts afresh on each call, whether opening or closing: no question, scrolled to the top, first
// row selected. On a phone, rows not marked for phones are left out, so row indices count the rows
// in rows_ and not the table's entries.
void SettingsMenu::set_open(bool open, bool phone) {
    open_ = open;
    confirming_ = false;
    first_ = 0;
    rows_.clear();
    for (const SettingEntry& entry : setting_entries())
        if (!phone || entry.on_phones) rows_.push_back(entry.row);
    selected_ = rows_.empty() ? SettingRow::Resume : rows_.front();
}

// The order in which Up and Down walk: the setting rows, then the three buttons.
std::vector<SettingRow> SettingsMenu::stops() const {
    std::vector<SettingRow> out = rows_;
    out.insert(out.end(), std::begin(actions), std::end(actions));
    return out;
}

void SettingsMenu::select(SettingRow row, glm::ivec2 screen) {
    selected_ = row;
    auto it = std::find(rows_.begin(), rows_.end(), row);
    // The buttons are not in rows_, so selecting one leaves the scroll position as it was.
    if (it != rows_.end()) first_ = layout(screen).first_showing(static_cast<int>(it - rows_.begin()));
}

void SettingsMenu::scroll(int rows, glm::ivec2 screen) {
    SettingsMenuLayout l = layout(screen);
    // The last allowed first row is the one that still fills the view: with 10 rows and 6 in view,
    // scrolling by 2 from row 3 stops at 4. The view must not hold more rows than there are, or
    // the clamp's bounds would cross.
    first_ = std::clamp(l.first() + rows, 0, static_cast<int>(rows_.size()) - l.in_view());
}

// [SECTION] hits and pieces for the screen checks
std::optional<SettingsMenu::Hit> SettingsMenu::hit(glm::vec2 pixel, glm::ivec2 screen) const {
    // The order of the tests matters: the small arrows are tried before the row that holds them,
    // as the row's box would otherwise claim the click as +1.
    SettingsMenuLayout l = layout(screen);
    if (l.scrolls())
        for (int d : {-1, +1})
            if (l.scroll_arrow(d).contains(pixel)) return Hit{selected_, d, true};
    for (int i = l.first(); i < l.first() + l.in_view(); ++i) {
        SettingRow row = rows_[static_cast<std::size_t>(i)];
        if (!is_toggle(row)) {
            if (l.arrow(i, -1).contains(pixel)) return Hit{row, -1};
            if (l.arrow(i, +1).contains(pixel)) return Hit{row, +1};
        }
        // Anywhere else on a row counts as +1, and for a toggle the whole row does, since it has
        // no arrows.
        if (l.row(i).contains(pixel)) return Hit{row, +1};
    }
    for (int a = 0; a < 3; ++a)
        if (l.action(a).contains(pixel)) return Hit{actions[a], +1};
    return std::nullopt;
}

// Both answers carry a value: false means keeping the gym, while an empty result means that
// neither button was met. Test for a result before reading the answer.
std::optional<bool> SettingsMenu::confirm_hit(glm::vec2 pixel, glm::ivec2 screen) const {
    Layout l = confirm_layout(screen, density_);
    for (bool start_over : {false, true})
        if (confirm_box(l, start_over).contains(pixel)) return start_over;
    return std::nullopt;
}

// Repeats the geometry that draw_confirm() uses, so the two must change together: a line's box
// from 160 to 216 here has its middle at 188, where the drawing starts, and the title's box from
// 40 to 120 has its middle at 80.
std::vector<SettingsMenu::Piece> SettingsMenu::confirm_pieces(glm::ivec2 screen, float density) {
    Layout l = confirm_layout(screen, density);
    const float text = 40 * l.scale;
    std::vector<Piece> out;
    out.push_back({l.px(0, 40), l.px(confirm_w, 120), "Start a new gym?", 60 * l.scale, false});
    float y = 160;
    for (const char* line : confirm_lines) {
        out.push_back({l.px(40, y), l.px(confirm_w - 40, y + 56), line, text, false});
        y += 60;
    }
    for (bool start_over : {false, true}) {
        UiBox b = confirm_box(l, start_over);
        out.push_back({b.min, b.max, start_over ? "Start over" : "Keep my gym", text * 1.1f, true});
    }
    return out;
}

// Lists the words in the panel with their boxes and text sizes, taken from the same layout that
// draw() uses. Only rows scrolled into view are included, and the last field marks what can be
// pressed.
std::vector<SettingsMenu::Piece> SettingsMenu::pieces(glm::ivec2 screen, const Settings& s) const {
    SettingsMenuLayout l = layout(screen);
    const float text = l.text_pixels();
    std::vector<Piece> out;
    auto add = [&](const UiBox& b, std::string words, float pixels, bool button) { out.push_back({b.min, b.max, std::move(words), pixels, button}); };
    if (l.scrolls())
        for (int d : {-1, +1}) add(l.scroll_arrow(d), d < 0 ? up_arrow : down_arrow, text, true);
    add(l.title(), "Settings", l.title_pixels(), false);
    for (int i = l.first(); i < l.first() + l.in_view(); ++i) {
        SettingRow row = rows_[static_cast<std::size_t>(i)];
        add(l.label(i), setting_label(row), text, false);
        if (is_toggle(row)) {
            add(l.toggle(i), setting_value(s, row), text, true);
            continue;
        }
        add(l.arrow(i, -1), left_arrow, text, true);
        add(l.value(i), shown_value(s, row), text, false);
        add(l.arrow(i, +1), right_arrow, text, true);
    }
    for (int a = 0; a < 3; ++a) add(l.action(a), setting_label(actions[a]), text * 1.1f, true);
    return out;
}

std::string SettingsMenu::shown_value(const Settings& s, SettingRow row) const {
    std::string value = setting_value(s, row);
    // With Auto chosen, the word in auto_quality_ follows the value after a colon, so the player
    // sees what Auto stands for. While that word is empty, the plain value is shown.
    if (row == SettingRow::Quality && s.quality == GraphicsQuality::Auto && !auto_quality_.empty()) value += ": " + auto_quality_;
    return value;
}

// [SECTION] actions: clicks, keys, the answer
SettingsMenu::Action SettingsMenu::apply(SettingRow row, int direction, Settings& s) {
    // A click moves the selection too, so the keys carry on from the row last used.
    selected_ = row;
    if (row == SettingRow::Resume) return Action::Resume;
    if (row == SettingRow::Quit) return Action::Quit;
    if (row == SettingRow::NewGym) {
        confirming_ = true;
        // The question opens with keeping the gym chosen, so pressing Activate twice in a row
        // loses nothing.
        confirm_yes_ = false;
        return Action::None;
    }
    adjust_setting(s, row, direction);
    // Reported without comparing values, so Changed does not prove that the setting moved.
    return Action::Changed;
}

// Closes the question either way and puts the selection back on the button that opened it. Nothing
// is reset here: the caller must act on NewGym.
SettingsMenu::Action SettingsMenu::answer(bool start_over) {
    confirming_ = false;
    selected_ = SettingRow::NewGym;
    return start_over ? Action::NewGym : Action::None;
}

SettingsMenu::Action SettingsMenu::click(glm::vec2 pixel, glm::ivec2 screen, Settings& s) {
    if (confirming_) {
        auto yes = confirm_hit(pixel, screen);
        // A click beside the two buttons leaves the question open, and nothing reaches the panel
        // behind it.
        return yes ? answer(*yes) : Action::None;
    }
    auto h = hit(pixel, screen);
    if (!h) return Action::None;
    // Must come before apply(): the row in a scroll hit is only the selected one, and would be
    // changed by mistake.
    if (h->scroll) {
        scroll(h->direction, screen);
        return Action::None;
    }
    return apply(h->row, h->direction, s);
}

SettingsMenu::Action SettingsMenu::key(Key key, glm::ivec2 screen, Settings& s) {
    if (confirming_) {
        // With only two answers, Left and Right both mean the other one. Up and Down do nothing
        // here.
        if (key == Key::Left || key == Key::Right) confirm_yes_ = !confirm_yes_;
        if (key == Key::Activate) return answer(confirm_yes_);
        return Action::None;
    }
    std::vector<SettingRow> order = stops();
    auto at = static_cast<int>(std::find(order.begin(), order.end(), selected_) - order.begin());
    int count = static_cast<int>(order.size());
    switch (key) {
        // Wraps at both ends. With 9 rows and 3 buttons, Up from the first stop gives (0 + 12 - 1)
        // % 12 = 11, the last; adding the count first keeps the remainder from going negative.
        case Key::Up: select(order[static_cast<std::size_t>((at + count - 1) % count)], screen); return Action::None;
        case Key::Down: select(order[static_cast<std::size_t>((at + 1) % count)], screen); return Action::None;
        case Key::Left:
            // Left and Right move between Resume and Quit, and on a setting they change its value.
            // On the new gym button they do nothing; Up and Down lead away from it.
            if (selected_ == SettingRow::Quit) selected_ = SettingRow::Resume;
            else if (!is_action(selected_)) return apply(selected_, -1, s);
            return Action::None;
        case Key::Right:
            if (selected_ == SettingRow::Resume) selected_ = SettingRow::Quit;
            else if (!is_action(selected_)) return apply(selected_, +1, s);
            return Action::None;
        case Key::Activate: return apply(selected_, +1, s);
    }
    return Action::None;
}

// [SECTION] drawing
void SettingsMenu::draw(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const Settings& s,
                        std::optional<glm::vec2> hover) const {
    list.AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(screen.x), static_cast<float>(screen.y)), IM_COL32(8, 12, 20, 150));
    // The question replaces the panel over the dimmed screen, so none of the rows are drawn behind
    // it.
    if (confirming_) return draw_confirm(list, fonts, screen, hover);
    SettingsMenuLayout l = layout(screen);
    const float k = l.scale();
    UiBox panel = l.panel();
    list.AddRectFilled(iv(panel.min), iv(panel.max), IM_COL32(24, 30, 42, 242), 28 * k);
    list.AddRect(iv(panel.min), iv(panel.max), IM_COL32(255, 255, 255, 40), 28 * k, 0, 2.0f);
    float text = l.text_pixels();
    ImFont* font = fonts.pick(text);
    UiBox title = l.title();
    centred_text(list, fonts.pick(l.title_pixels()), l.title_pixels(), (title.min + title.max) * 0.5f, IM_COL32(255, 255, 255, 255),
                 "Settings");
    std::optional<Hit> hovered;
    // Uses the same test as click(), so what lights up is what a click would act on.
    if (hover) hovered = hit(*hover, screen);
    auto arrow_button = [&](const UiBox& a, bool lit, bool usable, const char* glyph) {
        ImU32 fill = !usable ? IM_COL32(40, 46, 58, 255) : lit ? IM_COL32(90, 110, 150, 255) : IM_COL32(60, 70, 90, 255);
        list.AddRectFilled(iv(a.min), iv(a.max), fill, 16 * k);
        centred_text(list, font, text, (a.min + a.max) * 0.5f, usable ? IM_COL32(255, 255, 255, 255) : IM_COL32(255, 255, 255, 90), glyph);
    };
    if (l.scrolls()) {
        // The first row when scrolled to the very end, such as 4 for 10 rows with 6 in view. The
        // down arrow is greyed out from there on, as the up arrow is at row 0.
        int last_first = static_cast<int>(rows_.size()) - l.in_view();
        for (int d : {-1, +1}) {
            bool lit = hovered && hovered->scroll && hovered->direction == d;
            arrow_button(l.scroll_arrow(d), lit, d < 0 ? l.first() > 0 : l.first() < last_first, d < 0 ? up_arrow : down_arrow);
        }
    }
    for (int i = l.first(); i < l.first() + l.in_view(); ++i) {
        SettingRow row = rows_[static_cast<std::size_t>(i)];
        UiBox box = l.row(i);
        bool selected = row == selected_;
        // A scroll hit carries the selected row, so without the flag test hovering over a scroll
        // arrow would light that row as well.
        bool lit_row = hovered && !hovered->scroll && hovered->row == row;
        if (selected || lit_row) list.AddRectFilled(iv(box.min), iv(box.max), IM_COL32(255, 255, 255, selected ? 26 : 16), 14 * k);
        UiBox label = l.label(i);
        UiBox value = l.value(i);
        // When label and value are stacked, the label is centred in its own box; otherwise it
        // takes the value's middle, so both read as one line.
        float mid = l.stacked() ? (label.min.y + label.max.y) * 0.5f : (value.min.y + value.max.y) * 0.5f;
        list.AddText(font, text, ImVec2(label.min.x, std::round(mid - text * 0.6f)), IM_COL32(225, 230, 240, 255), setting_label(row).c_str());
        if (is_toggle(row)) {
            // The entry cannot be null here, as is_toggle() has just found it.
            bool on = s.*setting_entry(row)->toggle;
            UiBox pill = l.toggle(i);
            list.AddRectFilled(iv(pill.min), iv(pill.max), on ? IM_COL32(46, 160, 90, 255) : IM_COL32(70, 78, 92, 255), 40 * k);
            centred_text(list, font, text, (pill.min + pill.max) * 0.5f, IM_COL32(255, 255, 255, 255), setting_value(s, row));
            continue;
        }
        // Hovering over the row itself counts as +1, so the right arrow lights up and shows what a
        // click there would do.
        for (int d : {-1, +1}) arrow_button(l.arrow(i, d), lit_row && hovered->direction == d, true, d < 0 ? left_arrow : right_arrow);
        centred_text(list, font, text, (value.min + value.max) * 0.5f, IM_COL32(255, 255, 255, 255), shown_value(s, row));
    }
    for (int a = 0; a < 3; ++a) {
        SettingRow row = actions[a];
        UiBox box = l.action(a);
        ImU32 fill = row == SettingRow::Resume   ? IM_COL32(46, 160, 90, 255)
                     : row == SettingRow::NewGym ? IM_COL32(70, 78, 92, 255)
                                                 : IM_COL32(170, 60, 60, 255);
        bool selected = row == selected_;
        bool lit = hovered && !hovered->scroll && hovered->row == row;
        list.AddRectFilled(iv(box.min), iv(box.max), fill, 22 * k);
        // Hover gives the stronger tint when a button is both hovered and selected; the outline
        // below marks the keys' selection alone.
        if (lit || selected) list.AddRectFilled(iv(box.min), iv(box.max), IM_COL32(255, 255, 255, lit ? 40 : 24), 22 * k);
        if (selected) list.AddRect(iv(box.min), iv(box.max), IM_COL32(255, 255, 255, 200), 22 * k, 0, 3.0f);
        centred_text(list, font, text * 1.1f, (box.min + box.max) * 0.5f, IM_COL32(255, 255, 255, 255), setting_label(row));
    }
}

void SettingsMenu::draw_confirm(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, std::optional<glm::vec2> hover) const {
    Layout l = confirm_layout(screen, density_);
    list.AddRectFilled(iv(l.px(0, 0)), iv(l.px(confirm_w, l.height())), IM_COL32(24, 30, 42, 248), 28 * l.scale);
    list.AddRect(iv(l.px(0, 0)), iv(l.px(confirm_w, l.height())), IM_COL32(255, 255, 255, 40), 28 * l.scale, 0, 2.0f);
    float text = 40 * l.scale;
    ImFont* font = fonts.pick(text);
    centred_text(list, fonts.pick(60 * l.scale), 60 * l.scale, l.px(confirm_w * 0.5f, 80), IM_COL32(255, 255, 255, 255),
                 "Start a new gym?");
    // The middle of the first line; centred_text() takes centres, whereas confirm_pieces() starts
    // from the top edge at 160.
    float y = 188;
    for (const char* line : confirm_lines) {
        centred_text(list, font, text, l.px(confirm_w * 0.5f, y), IM_COL32(225, 230, 240, 255), line);
        y += 60;
    }
    std::optional<bool> hovered = hover ? confirm_hit(*hover, screen) : std::nullopt;
    for (bool start_over : {false, true}) {
        UiBox b = confirm_box(l, start_over);
        list.AddRectFilled(iv(b.min), iv(b.max), start_over ? IM_COL32(170, 60, 60, 255) : IM_COL32(46, 160, 90, 255), 22 * l.scale);
        // An empty hover result equals neither false nor true, so no button lights up while the
        // pointer is elsewhere.
        if (hovered == start_over) list.AddRectFilled(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, 40), 22 * l.scale);
        // The outline follows the keys' choice, which is what Activate would answer; hovering does
        // not move it.
        if (confirm_yes_ == start_over) list.AddRect(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, 200), 22 * l.scale, 0, 3.0f);
        centred_text(list, font, text * 1.1f, (b.min + b.max) * 0.5f, IM_COL32(255, 255, 255, 255),
                     start_over ? "Start over" : "Keep my gym");
    }
}

}  // namespace ih
