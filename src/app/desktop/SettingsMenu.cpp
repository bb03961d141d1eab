#include "app/desktop/SettingsMenu.h"

// Index of this file:
// [SECTION] layout: panel, rows, arrows, the question
// [SECTION] hits and pieces for the screen checks
// [SECTION] actions: clicks, keys, the answer
// [SECTION] drawing

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/render/Fonts.h"

namespace ih {

// [SECTION] layout: panel, rows, arrows, the question
namespace {

const int value_rows = static_cast<int>(setting_entries().size());
constexpr int all_rows = 12;
constexpr int new_gym_row = static_cast<int>(SettingRow::NewGym);
constexpr float panel_w = 960, panel_h = 1144, row_h = 82, first_row = 150, arrow_w = 80, value_w = 220;

struct Layout {
    float scale;
    glm::vec2 origin;  // panel top-left in pixels
    glm::vec2 px(float x, float y) const { return origin + glm::vec2(x, y) * scale; }
};

Layout layout_for(glm::ivec2 screen) {
    // The menu keeps its proportions and fits narrow windows too.
    float scale = std::min(screen.y / (panel_h + 50.0f), screen.x / (panel_w + 80.0f));
    glm::vec2 size = glm::vec2(panel_w, panel_h) * scale;
    return {scale, (glm::vec2(screen) - size) * 0.5f};
}

struct Box {
    glm::vec2 min, max;
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

Box row_box(const Layout& l, int row) {
    const float below = first_row + value_rows * row_h;
    if (row == new_gym_row) return {l.px(60, below + 20), l.px(panel_w - 60, below + 100)};
    if (row > new_gym_row) {
        float x = row == static_cast<int>(SettingRow::Resume) ? 60.0f : panel_w * 0.5f + 20.0f;
        float y = below + 120.0f;
        return {l.px(x, y), l.px(x + panel_w * 0.5f - 80.0f, y + 96.0f)};
    }
    float y = first_row + row * row_h;
    return {l.px(40, y), l.px(panel_w - 40, y + row_h - 8)};
}

Box arrow_box(const Layout& l, int row, int direction) {
    float y = first_row + row * row_h;
    float right = panel_w - 60;
    float x = direction > 0 ? right - arrow_w : right - arrow_w * 2 - value_w;
    // Nearly the row's height: with the quality row the panel is tall, and on a small screen
    // its arrows must still be large enough to press.
    return {l.px(x, y + 4), l.px(x + arrow_w, y + row_h - 8)};
}

// The question before a new gym: a smaller panel of its own, the safe answer on the left.
constexpr float confirm_w = 960, confirm_h = 560;
const char* const confirm_lines[] = {"Everything in this gym is lost: its name,", "its machines, its coins and its members.",
                                     "You start again on the street."};

Layout confirm_layout(glm::ivec2 screen) {
    float scale = std::min(screen.y / 1080.0f, screen.x / (confirm_w + 80.0f));
    return {scale, (glm::vec2(screen) - glm::vec2(confirm_w, confirm_h) * scale) * 0.5f};
}

Box confirm_box(const Layout& l, bool start_over) {
    float x = start_over ? confirm_w * 0.5f + 20.0f : 60.0f;
    return {l.px(x, confirm_h - 150), l.px(x + confirm_w * 0.5f - 80.0f, confirm_h - 54)};
}

bool is_toggle(SettingRow row) {
    const SettingEntry* entry = setting_entry(row);
    return entry && entry->kind == SettingEntry::Kind::Toggle;
}

ImVec2 iv(glm::vec2 v) { return ImVec2(v.x, v.y); }

void centred_text(ImDrawList& list, ImFont* font, float size, glm::vec2 centre, ImU32 color, const std::string& text) {
    ImVec2 ext = font->CalcTextSizeA(size, 1e30f, 0, text.c_str());
    list.AddText(font, size, ImVec2(std::round(centre.x - ext.x * 0.5f), std::round(centre.y - ext.y * 0.5f)), color, text.c_str());
}

}  // namespace

// [SECTION] hits and pieces for the screen checks
std::optional<SettingsMenu::Hit> SettingsMenu::hit(glm::vec2 pixel, glm::ivec2 screen) const {
    Layout l = layout_for(screen);
    for (int r = 0; r < all_rows; ++r) {
        auto row = static_cast<SettingRow>(r);
        if (r < value_rows && !is_toggle(row)) {
            if (arrow_box(l, r, -1).contains(pixel)) return Hit{row, -1};
            if (arrow_box(l, r, +1).contains(pixel)) return Hit{row, +1};
        }
        if (row_box(l, r).contains(pixel)) return Hit{row, +1};
    }
    return std::nullopt;
}

std::optional<bool> SettingsMenu::confirm_hit(glm::vec2 pixel, glm::ivec2 screen) const {
    Layout l = confirm_layout(screen);
    for (bool start_over : {false, true})
        if (confirm_box(l, start_over).contains(pixel)) return start_over;
    return std::nullopt;
}

std::vector<SettingsMenu::Piece> SettingsMenu::confirm_pieces(glm::ivec2 screen) {
    Layout l = confirm_layout(screen);
    const float text = 40 * l.scale;
    std::vector<Piece> out;
    out.push_back({l.px(0, 40), l.px(confirm_w, 120), "Start a new gym?", 60 * l.scale, false});
    float y = 160;
    for (const char* line : confirm_lines) {
        out.push_back({l.px(40, y), l.px(confirm_w - 40, y + 56), line, text, false});
        y += 60;
    }
    for (bool start_over : {false, true}) {
        Box b = confirm_box(l, start_over);
        out.push_back({b.min, b.max, start_over ? "Start over" : "Keep my gym", text * 1.1f, true});
    }
    return out;
}

std::vector<SettingsMenu::Piece> SettingsMenu::pieces(glm::ivec2 screen, const Settings& s) {
    Layout l = layout_for(screen);
    const float text = 40 * l.scale;
    std::vector<Piece> out;
    out.push_back({l.px(0, 40), l.px(panel_w, 120), "Settings", 60 * l.scale, false});
    for (int r = 0; r < all_rows; ++r) {
        auto row = static_cast<SettingRow>(r);
        Box box = row_box(l, r);
        if (r >= value_rows) {
            out.push_back({box.min, box.max, setting_label(row), text * 1.1f, true});
            continue;
        }
        Box left = arrow_box(l, r, -1), right = arrow_box(l, r, +1);
        out.push_back({{box.min.x + 24 * l.scale, box.min.y}, {left.min.x, box.max.y}, setting_label(row), text, false});
        if (is_toggle(row)) {
            out.push_back({{left.min.x + arrow_w * 0.5f * l.scale, left.min.y}, {right.max.x - arrow_w * 0.5f * l.scale, right.max.y},
                           setting_value(s, row), text, true});
            continue;
        }
        out.push_back({left.min, left.max, "\xE2\x97\x80", text, true});
        out.push_back({{left.max.x, left.min.y}, {right.min.x, right.max.y}, setting_value(s, row), text, false});
        out.push_back({right.min, right.max, "\xE2\x96\xB6", text, true});
    }
    return out;
}

// [SECTION] actions: clicks, keys, the answer
SettingsMenu::Action SettingsMenu::apply(SettingRow row, int direction, Settings& s) {
    selected_ = static_cast<int>(row);
    if (row == SettingRow::Resume) return Action::Resume;
    if (row == SettingRow::Quit) return Action::Quit;
    if (row == SettingRow::NewGym) {
        confirming_ = true;
        confirm_yes_ = false;
        return Action::None;
    }
    adjust_setting(s, row, direction);
    return Action::Changed;
}

SettingsMenu::Action SettingsMenu::answer(bool start_over) {
    confirming_ = false;
    selected_ = new_gym_row;
    return start_over ? Action::NewGym : Action::None;
}

SettingsMenu::Action SettingsMenu::click(glm::vec2 pixel, glm::ivec2 screen, Settings& s) {
    if (confirming_) {
        auto yes = confirm_hit(pixel, screen);
        return yes ? answer(*yes) : Action::None;
    }
    auto h = hit(pixel, screen);
    if (!h) return Action::None;
    return apply(h->row, h->direction, s);
}

SettingsMenu::Action SettingsMenu::key(Key key, Settings& s) {
    if (confirming_) {
        if (key == Key::Left || key == Key::Right) confirm_yes_ = !confirm_yes_;
        if (key == Key::Activate) return answer(confirm_yes_);
        return Action::None;
    }
    auto row = static_cast<SettingRow>(selected_);
    switch (key) {
        case Key::Up: selected_ = (selected_ + all_rows - 1) % all_rows; return Action::None;
        case Key::Down: selected_ = (selected_ + 1) % all_rows; return Action::None;
        case Key::Left:
            if (selected_ == static_cast<int>(SettingRow::Quit)) selected_ = static_cast<int>(SettingRow::Resume);
            else if (selected_ < value_rows) return apply(row, -1, s);
            return Action::None;
        case Key::Right:
            if (selected_ == static_cast<int>(SettingRow::Resume)) selected_ = static_cast<int>(SettingRow::Quit);
            else if (selected_ < value_rows) return apply(row, +1, s);
            return Action::None;
        case Key::Activate: return apply(row, +1, s);
    }
    return Action::None;
}

// [SECTION] drawing
void SettingsMenu::draw(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const Settings& s,
                        std::optional<glm::vec2> hover) const {
    list.AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(screen.x), static_cast<float>(screen.y)), IM_COL32(8, 12, 20, 150));
    if (confirming_) return draw_confirm(list, fonts, screen, hover);
    Layout l = layout_for(screen);
    list.AddRectFilled(iv(l.px(0, 0)), iv(l.px(panel_w, panel_h)), IM_COL32(24, 30, 42, 242), 28 * l.scale);
    list.AddRect(iv(l.px(0, 0)), iv(l.px(panel_w, panel_h)), IM_COL32(255, 255, 255, 40), 28 * l.scale, 0, 2.0f);
    float text = 40 * l.scale;
    ImFont* font = fonts.pick(text);
    ImFont* title_font = fonts.pick(60 * l.scale);
    centred_text(list, title_font, 60 * l.scale, l.px(panel_w * 0.5f, 80), IM_COL32(255, 255, 255, 255), "Settings");
    int hover_row = -1, hover_direction = 0;
    if (hover)
        if (auto h = hit(*hover, screen)) hover_row = static_cast<int>(h->row), hover_direction = h->direction;
    for (int r = 0; r < all_rows; ++r) {
        auto row = static_cast<SettingRow>(r);
        Box box = row_box(l, r);
        bool selected = r == selected_;
        bool hovered = hover_row == r;
        if (r >= value_rows) {
            ImU32 fill = row == SettingRow::Resume   ? IM_COL32(46, 160, 90, 255)
                         : row == SettingRow::NewGym ? IM_COL32(70, 78, 92, 255)
                                                     : IM_COL32(170, 60, 60, 255);
            list.AddRectFilled(iv(box.min), iv(box.max), fill, 22 * l.scale);
            if (hovered || selected) list.AddRectFilled(iv(box.min), iv(box.max), IM_COL32(255, 255, 255, hovered ? 40 : 24), 22 * l.scale);
            if (selected) list.AddRect(iv(box.min), iv(box.max), IM_COL32(255, 255, 255, 200), 22 * l.scale, 0, 3.0f);
            centred_text(list, font, text * 1.1f, (box.min + box.max) * 0.5f, IM_COL32(255, 255, 255, 255), setting_label(row));
            continue;
        }
        if (selected || hovered) list.AddRectFilled(iv(box.min), iv(box.max), IM_COL32(255, 255, 255, selected ? 26 : 16), 14 * l.scale);
        float mid = (box.min.y + box.max.y) * 0.5f;
        list.AddText(font, text, ImVec2(box.min.x + 24 * l.scale, std::round(mid - text * 0.6f)), IM_COL32(225, 230, 240, 255),
                     setting_label(row).c_str());
        Box left = arrow_box(l, r, -1), right = arrow_box(l, r, +1);
        glm::vec2 value_centre((left.max.x + right.min.x) * 0.5f, mid);
        if (is_toggle(row)) {
            bool on = s.*setting_entry(row)->toggle;
            Box pill{{left.min.x + arrow_w * 0.5f * l.scale, left.min.y}, {right.max.x - arrow_w * 0.5f * l.scale, right.max.y}};
            list.AddRectFilled(iv(pill.min), iv(pill.max), on ? IM_COL32(46, 160, 90, 255) : IM_COL32(70, 78, 92, 255), 40 * l.scale);
            centred_text(list, font, text, (pill.min + pill.max) * 0.5f, IM_COL32(255, 255, 255, 255), setting_value(s, row));
            continue;
        }
        for (int d : {-1, +1}) {
            Box a = d < 0 ? left : right;
            bool lit = hovered && hover_direction == d;
            list.AddRectFilled(iv(a.min), iv(a.max), lit ? IM_COL32(90, 110, 150, 255) : IM_COL32(60, 70, 90, 255), 16 * l.scale);
            centred_text(list, font, text, (a.min + a.max) * 0.5f, IM_COL32(255, 255, 255, 255), d < 0 ? "\xE2\x97\x80" : "\xE2\x96\xB6");
        }
        std::string value = setting_value(s, row);
        if (row == SettingRow::Quality && s.quality == GraphicsQuality::Auto && !auto_quality_.empty())
            value += ": " + auto_quality_;
        centred_text(list, font, text, value_centre, IM_COL32(255, 255, 255, 255), value);
    }
}

void SettingsMenu::draw_confirm(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, std::optional<glm::vec2> hover) const {
    Layout l = confirm_layout(screen);
    list.AddRectFilled(iv(l.px(0, 0)), iv(l.px(confirm_w, confirm_h)), IM_COL32(24, 30, 42, 248), 28 * l.scale);
    list.AddRect(iv(l.px(0, 0)), iv(l.px(confirm_w, confirm_h)), IM_COL32(255, 255, 255, 40), 28 * l.scale, 0, 2.0f);
    float text = 40 * l.scale;
    ImFont* font = fonts.pick(text);
    centred_text(list, fonts.pick(60 * l.scale), 60 * l.scale, l.px(confirm_w * 0.5f, 80), IM_COL32(255, 255, 255, 255),
                 "Start a new gym?");
    float y = 188;
    for (const char* line : confirm_lines) {
        centred_text(list, font, text, l.px(confirm_w * 0.5f, y), IM_COL32(225, 230, 240, 255), line);
        y += 60;
    }
    std::optional<bool> hovered = hover ? confirm_hit(*hover, screen) : std::nullopt;
    for (bool start_over : {false, true}) {
        Box b = confirm_box(l, start_over);
        list.AddRectFilled(iv(b.min), iv(b.max), start_over ? IM_COL32(170, 60, 60, 255) : IM_COL32(46, 160, 90, 255), 22 * l.scale);
        if (hovered == start_over) list.AddRectFilled(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, 40), 22 * l.scale);
        if (confirm_yes_ == start_over) list.AddRect(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, 200), 22 * l.scale, 0, 3.0f);
        centred_text(list, font, text * 1.1f, (b.min + b.max) * 0.5f, IM_COL32(255, 255, 255, 255),
                     start_over ? "Start over" : "Keep my gym");
    }
}

}  // namespace ih
