#pragma once
// The Esc menu: the player's settings as rows of arrows and toggles (those the device has a use
// for), Start a new gym (asked again before anything is lost), then Resume and Quit.
// Drawn with the client's own draw-list buttons; works with the mouse, a tap or the keys.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop/SettingsMenuLayout.h"
#include "app/desktop/SettingsTable.h"

struct ImDrawList;

namespace ih {

class Fonts;

class SettingsMenu {
public:
    // NewGym: the player asked for a new gym and confirmed it.
    enum class Action { None, Changed, Resume, Quit, NewGym };
    enum class Key { Up, Down, Left, Right, Activate };

    SettingsMenu() { set_open(false); }

    bool is_open() const { return open_; }
    // `phone`: the page in a phone's browser or a touch screen held upright, where the settings
    // of a desktop window (full screen) mean nothing and are left out.
    void set_open(bool open, bool phone = false);
    // The display's pixels per 160 dpi: every button stays a finger's width on it.
    void set_density(float density) { density_ = density; }
    // Showing the question "Start a new gym?" instead of the settings.
    bool confirming() const { return confirming_; }
    // Back from the question to the settings (Esc while it shows).
    void cancel_confirm() {
        confirming_ = false;
        selected_ = SettingRow::NewGym;
    }
    // The settings shown, top to bottom.
    const std::vector<SettingRow>& rows() const { return rows_; }

    // The tier Auto stands for on this machine, shown beside "Auto" ("Low").
    void set_auto_quality(std::string tier) { auto_quality_ = std::move(tier); }

    Action click(glm::vec2 pixel, glm::ivec2 screen, Settings& s);
    Action key(Key key, glm::ivec2 screen, Settings& s);
    // The mouse wheel over a list too long for the screen: `rows` up (negative) or down.
    void scroll(int rows, glm::ivec2 screen);
    void draw(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const Settings& s, std::optional<glm::vec2> hover) const;

    struct Hit {
        SettingRow row;
        int direction;        // -1 left arrow, +1 right arrow or the row itself
        bool scroll = false;  // the list's scrolling arrow in `direction` (up -1, down +1)
    };
    std::optional<Hit> hit(glm::vec2 pixel, glm::ivec2 screen) const;
    // The question's buttons: true "Start over", false "Keep my gym".
    std::optional<bool> confirm_hit(glm::vec2 pixel, glm::ivec2 screen) const;

    // What the menu shows on a screen: each label and button with its box in pixels, its text
    // and the letter height it is drawn at (for checks that everything fits every screen).
    struct Piece {
        glm::vec2 min, max;
        std::string text;
        float text_pixels = 0.0f;
        bool button = false;
    };
    std::vector<Piece> pieces(glm::ivec2 screen, const Settings& s) const;
    static std::vector<Piece> confirm_pieces(glm::ivec2 screen, float density = 1.0f);

private:
    SettingsMenuLayout layout(glm::ivec2 screen) const { return {screen, static_cast<int>(rows_.size()), first_, density_}; }
    // Where the keys stop, top to bottom: the rows, then Start a new gym, Resume and Quit.
    std::vector<SettingRow> stops() const;
    void select(SettingRow row, glm::ivec2 screen);
    Action apply(SettingRow row, int direction, Settings& s);
    Action answer(bool start_over);
    std::string shown_value(const Settings& s, SettingRow row) const;
    void draw_confirm(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, std::optional<glm::vec2> hover) const;

    bool open_ = false;
    std::vector<SettingRow> rows_;
    SettingRow selected_ = SettingRow::Resume;
    int first_ = 0;  // the first row in view, when the list scrolls
    bool confirming_ = false;
    bool confirm_yes_ = false;  // the question's selected button
    std::string auto_quality_;
    float density_ = 1.0f;
};

}  // namespace ih
