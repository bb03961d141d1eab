#pragma once
// The Esc menu: the player's settings as rows of arrows and toggles, Start a new gym (asked
// again before anything is lost), then Resume and Quit.
// Drawn with the client's own draw-list buttons; works with the mouse, a tap or the keys.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop/SettingsTable.h"

struct ImDrawList;

namespace ih {

class Fonts;

class SettingsMenu {
public:
    // NewGym: the player asked for a new gym and confirmed it.
    enum class Action { None, Changed, Resume, Quit, NewGym };
    enum class Key { Up, Down, Left, Right, Activate };

    bool is_open() const { return open_; }
    void set_open(bool open) {
        open_ = open;
        selected_ = 0;
        confirming_ = false;
    }
    // Showing the question "Start a new gym?" instead of the settings.
    bool confirming() const { return confirming_; }
    // Back from the question to the settings (Esc while it shows).
    void cancel_confirm() {
        confirming_ = false;
        selected_ = static_cast<int>(SettingRow::NewGym);
    }

    // The tier Auto stands for on this machine, shown beside "Auto" ("Low").
    void set_auto_quality(std::string tier) { auto_quality_ = std::move(tier); }

    Action click(glm::vec2 pixel, glm::ivec2 screen, Settings& s);
    Action key(Key key, Settings& s);
    void draw(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, const Settings& s, std::optional<glm::vec2> hover) const;

    struct Hit {
        SettingRow row;
        int direction;  // -1 left arrow, +1 right arrow or the row itself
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
    static std::vector<Piece> pieces(glm::ivec2 screen, const Settings& s);
    static std::vector<Piece> confirm_pieces(glm::ivec2 screen);

private:
    Action apply(SettingRow row, int direction, Settings& s);
    Action answer(bool start_over);
    void draw_confirm(ImDrawList& list, const Fonts& fonts, glm::ivec2 screen, std::optional<glm::vec2> hover) const;

    bool open_ = false;
    int selected_ = 0;
    bool confirming_ = false;
    bool confirm_yes_ = false;  // the question's selected button
    std::string auto_quality_;
};

}  // namespace ih
