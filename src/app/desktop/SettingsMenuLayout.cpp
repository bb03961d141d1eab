#include "app/desktop/SettingsMenuLayout.h"

#include <algorithm>
#include <cmath>

namespace ih {

namespace {

// In the panel's units: a column of rows, each row's arrows and value, the actions under them.
constexpr float column_w = 960, column_step = 920, row_h = 90, first_row = 150, arrow_w = 80, arrow_h = 80, value_w = 220;
constexpr float actions_one_column = 256, actions_two_columns = 156;
// Beside the rows instead of under them: one over another in a column of their own.
constexpr float actions_beside_w = 440, action_h = 96, action_step = 116, beside_bottom = 30;
// A narrow column stacks each row's label over its controls; it is never narrower than this.
constexpr float label_h = 56, narrowest_column = 560;

float fit(glm::ivec2 screen, glm::vec2 size) {
    return std::min(screen.y / (size.y + 50.0f), screen.x / (size.x + 80.0f));
}

}  // namespace

glm::vec2 SettingsMenuLayout::panel_size(int columns, int lines) const {
    if (actions_beside_)
        return {column_w_ + actions_beside_w, first_row + std::max(lines * row_h_, 3 * action_step) + beside_bottom};
    return columns == 1 ? glm::vec2(column_w_, first_row + lines * row_h_ + actions_one_column)
                        : glm::vec2(column_w + column_step, first_row + lines * row_h_ + actions_two_columns);
}

SettingsMenuLayout::SettingsMenuLayout(glm::ivec2 screen, int rows, int first, float density)
    : rows_(rows), per_column_(rows), in_view_(rows) {
    // The arrows are the smallest buttons: at this scale they are a finger's width on this display.
    const float least_scale = touch_target_pixels * std::max(1.0f, density) / arrow_h;
    size_ = panel_size(1, rows);
    scale_ = fit(screen, size_);
    if (scale_ < least_scale) {
        int half = (rows + 1) / 2;
        glm::vec2 two = panel_size(2, half);
        if (screen.x > screen.y && fit(screen, two) >= least_scale) {
            columns_ = 2;
            per_column_ = half;
            size_ = two;
            scale_ = fit(screen, two);
        } else {
            float s = std::min(least_scale, screen.x / (column_w + 80.0f));
            if (s < least_scale) {
                // Too narrow for a row's label beside its controls at a finger's width.
                stacked_ = true;
                s = std::min(least_scale, screen.x / (narrowest_column + 80.0f));
                column_w_ = std::min(column_w, screen.x / s - 80.0f);
                row_h_ = label_h + row_h;
            }
            float room = screen.y / s - 50.0f - first_row - actions_one_column;
            in_view_ = std::clamp(static_cast<int>(std::floor(room / row_h_)), 1, rows);
            // A wide screen too low for the actions under the rows (a phone on its side) puts
            // them beside the rows, which then have the panel's height.
            if (!stacked_ && screen.x > screen.y && screen.x / s >= column_w + actions_beside_w + 80.0f) {
                float beside = screen.y / s - 50.0f - first_row - beside_bottom;
                int lines = std::clamp(static_cast<int>(std::floor(beside / row_h_)), 1, rows);
                if (lines > in_view_) {
                    actions_beside_ = true;
                    in_view_ = lines;
                }
            }
            per_column_ = in_view_;
            size_ = panel_size(1, in_view_);
            scale_ = fit(screen, size_);
        }
    }
    first_ = std::clamp(first, 0, rows_ - in_view_);
    origin_ = (glm::vec2(screen) - size_ * scale_) * 0.5f;
    // A phone held upright: low on the screen, under the thumbs.
    if (screen.y > screen.x) origin_.y = std::max(origin_.y, screen.y - (size_.y + 120.0f) * scale_);
}

int SettingsMenuLayout::first_showing(int row) const {
    if (row < first_) return row;
    if (row >= first_ + in_view_) return row - in_view_ + 1;
    return first_;
}

glm::vec2 SettingsMenuLayout::row_origin(int index) const {
    int line = index - first_;
    return {(line / per_column_) * column_step, first_row + (line % per_column_) * row_h_};
}

UiBox SettingsMenuLayout::panel() const { return units(0, 0, size_.x, size_.y); }

UiBox SettingsMenuLayout::title() const {
    if (!scrolls()) return units(0, 40, size_.x, 120);
    // Clear of the scrolling arrows at its right: centred where there is room, else from the left.
    float right = scroll_arrow(-1).min.x;
    float centre = px((actions_beside_ ? column_w_ : size_.x) * 0.5f, 0).x;
    float left = stacked_ ? px(40, 0).x : 2 * centre - right;
    return {{left, px(0, 40).y}, {right, px(0, 120).y}};
}

UiBox SettingsMenuLayout::row(int index) const {
    glm::vec2 o = row_origin(index);
    return units(o.x + 40, o.y, o.x + column_w_ - 40, o.y + row_h_ - 6);
}

UiBox SettingsMenuLayout::arrow(int index, int direction) const {
    glm::vec2 o = row_origin(index);
    float right = o.x + column_w_ - 60;
    // Stacked under their label, the arrows stand at the row's two ends.
    float x = direction > 0 ? right - arrow_w : stacked_ ? o.x + 60 : right - arrow_w * 2 - value_w;
    float top = o.y + 4 + (stacked_ ? label_h : 0.0f);
    return units(x, top, x + arrow_w, top + arrow_h);
}

UiBox SettingsMenuLayout::toggle(int index) const {
    UiBox left = arrow(index, -1), right = arrow(index, +1);
    float inset = arrow_w * 0.5f * scale_;
    return {{left.min.x + inset, left.min.y}, {right.max.x - inset, right.max.y}};
}

UiBox SettingsMenuLayout::value(int index) const {
    UiBox left = arrow(index, -1), right = arrow(index, +1);
    return {{left.max.x, left.min.y}, {right.min.x, right.max.y}};
}

UiBox SettingsMenuLayout::label(int index) const {
    UiBox box = row(index);
    if (stacked_) return {{box.min.x + 24 * scale_, box.min.y}, {box.max.x - 12 * scale_, px(0, row_origin(index).y + label_h).y}};
    return {{box.min.x + 24 * scale_, box.min.y}, {arrow(index, -1).min.x, box.max.y}};
}

UiBox SettingsMenuLayout::action(int which) const {
    if (actions_beside_) {
        float top = first_row + which * action_step;
        return units(column_w_, top, column_w_ + actions_beside_w - 60, top + action_h);
    }
    float below = first_row + per_column_ * row_h_;
    if (columns_ == 2) {
        if (which == 0) return units(60, below + 20, column_w - 60, below + 116);
        float x = column_step + 60 + (which - 1) * (column_w * 0.5f - 20);
        return units(x, below + 20, x + column_w * 0.5f - 80, below + 116);
    }
    if (which == 0) return units(60, below + 20, column_w_ - 60, below + 100);
    float x = which == 1 ? 60.0f : column_w_ * 0.5f + 20.0f;
    return units(x, below + 120, x + column_w_ * 0.5f - 80.0f, below + 216);
}

UiBox SettingsMenuLayout::scroll_arrow(int direction) const {
    // Over the rows they scroll.
    float right = (actions_beside_ ? column_w_ : size_.x) - 40 - (direction > 0 ? 0 : 106);
    return units(right - 90, 36, right, 116);
}

}  // namespace ih
