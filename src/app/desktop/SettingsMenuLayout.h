#pragma once
// Where the settings menu's pieces lie on one screen, in pixels. The panel keeps its proportions
// and every button stays a finger's width: the rows stand in one column where they fit, in two
// side by side on a wide screen too low for one, and otherwise in one column that scrolls, with
// arrows on the title line (on a wide screen, with Start a new gym, Resume and Quit beside it
// where that shows more rows); a column too narrow for a label beside its controls puts the label
// above them. On a phone held upright the panel sits low, under the thumbs.
#include <glm/glm.hpp>

#include "platform/ui/UiLayout.h"

namespace ih {

class SettingsMenuLayout {
public:
    // `rows`: the settings the menu shows; `first`: the first row in view when the list scrolls;
    // `density`: the display's pixels per 160 dpi, which sets a finger's width in pixels.
    SettingsMenuLayout(glm::ivec2 screen, int rows, int first, float density = 1.0f);

    float scale() const { return scale_; }
    // The rows in view: [first(), first() + in_view()).
    int first() const { return first_; }
    int in_view() const { return in_view_; }
    bool scrolls() const { return in_view_ < rows_; }
    // Each row's label stands above its controls.
    bool stacked() const { return stacked_; }
    // The first row to show so that `row` is in view, moving as little as can be.
    int first_showing(int row) const;

    UiBox panel() const;
    // The title's line, clear of the scrolling arrows.
    UiBox title() const;
    // A setting's row (an index among the rows), which must be in view, and its arrows.
    UiBox row(int index) const;
    UiBox arrow(int index, int direction) const;
    // Between the arrows: a toggle's switch.
    UiBox toggle(int index) const;
    UiBox value(int index) const;
    UiBox label(int index) const;
    // Start a new gym, Resume and Quit (0, 1, 2).
    UiBox action(int which) const;
    // The scrolling arrows on the title line (up -1, down +1).
    UiBox scroll_arrow(int direction) const;

    // Letter heights in pixels (a little smaller where labels stand over their controls, so that
    // the longest fits a narrow column).
    float text_pixels() const { return (stacked_ ? 34.0f : 40.0f) * scale_; }
    float title_pixels() const { return 60.0f * scale_; }

private:
    glm::vec2 px(float x, float y) const { return origin_ + glm::vec2(x, y) * scale_; }
    UiBox units(float x0, float y0, float x1, float y1) const { return {px(x0, y0), px(x1, y1)}; }
    glm::vec2 row_origin(int index) const;  // the row's top-left in units
    glm::vec2 panel_size(int columns, int lines) const;

    int rows_;
    int columns_ = 1;
    int per_column_;
    int first_ = 0;
    int in_view_;
    float scale_ = 1.0f;
    bool stacked_ = false;
    bool actions_beside_ = false;
    float column_w_ = 960.0f;  // a column's width in units
    float row_h_ = 90.0f;      // a row's height in units
    glm::vec2 size_;    // the panel in units
    glm::vec2 origin_;  // the panel's top-left in pixels
};

}  // namespace ih
