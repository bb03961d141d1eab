/*
 * Replays scripted clicks and touches as SDL events once the game clock reaches their times. The
 * constructor copies both lists and sorts them by time; send_due then walks each with an index
 * that only moves forward, so an entry is sent once. Each one is pushed to the platform and
 * logged, touches along with the player's pose.
 */
#include "app/desktop/TestInput.h"

#include <algorithm>
#include <cstdio>

#include "app/desktop/SdlPlatform.h"
#include "platform/Engine.h"
#include "platform/player/FirstPersonController.h"

namespace ih {

TestInput::TestInput(const Options& options) : presses_(options.presses), touches_(options.touches) {
    // Stable, so entries with the same time keep their given order, such as a finger's down before
    // its up.
    std::stable_sort(presses_.begin(), presses_.end(), [](auto& a, auto& b) { return a.at < b.at; });
    std::stable_sort(touches_.begin(), touches_.end(), [](auto& a, auto& b) { return a.at < b.at; });
}

void TestInput::send_due(double game_clock, SdlPlatform& platform, Engine& engine) {
    // The small tolerance lets a clock summed from frame times, a hair short of the mark, still
    // count as due. Presses due in a call all go before its touches, whatever their times.
    while (next_press_ < presses_.size() && presses_[next_press_].at <= game_clock + 1e-9)
        send_press(presses_[next_press_++], platform, engine);
    while (next_touch_ < touches_.size() && touches_[next_touch_].at <= game_clock + 1e-9)
        send_touch(touches_[next_touch_++], platform, engine);
}

void TestInput::send_press(const Options::Press& p, SdlPlatform& platform, Engine& engine) {
    const Window& window = platform.window();
    // Presses are given in drawable pixels but mouse events use window units: with a 2560-pixel
    // drawable on a 1280-unit window the ratio is 2, so x 300 is sent as 150.
    glm::vec2 ratio = glm::vec2(window.drawable_size()) / glm::vec2(window.window_size());
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = platform.window_id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(p.x / ratio.x);
        e.button.y = static_cast<Sint32>(p.y / ratio.y);
        platform.push(e);
    }
    engine.log().info("Test press at " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
}

void TestInput::send_touch(const Options::Touch& t, SdlPlatform& platform, Engine& engine) {
    // Xvfb has no touch screen: the fingers go into the window's event queue as one would send them.
    glm::vec2 window(platform.window().window_size());
    using K = Options::Touch::Kind;
    SDL_Event e{};
    e.type = t.kind == K::Down ? SDL_FINGERDOWN : t.kind == K::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = t.finger;
    // SDL wants finger positions as fractions of the window: x 320 in a window 1280 wide becomes
    // 0.25.
    e.tfinger.x = t.x / window.x;
    e.tfinger.y = t.y / window.y;
    e.tfinger.pressure = t.kind == K::Up ? 0.0f : 1.0f;
    e.tfinger.windowID = platform.window_id();
    platform.push(e);
    const char* kind = t.kind == K::Down ? "down" : t.kind == K::Move ? "move" : "up";
    engine.log().info("Test touch " + std::string(kind) + " " + std::to_string(t.finger) + " at " +
                      std::to_string(static_cast<int>(t.x)) + "," + std::to_string(static_cast<int>(t.y)) + " with " +
                      player_pose(engine));
}

std::string player_pose(const Engine& engine) {
    const FirstPersonController* player = engine.find_component<FirstPersonController>();
    // An engine without a player still gives text, so the touch can be logged.
    if (!player) return "no player";
    glm::vec3 p = player->object().transform().position();
    char text[128];
    std::snprintf(text, sizeof text, "the player at %.3f, %.3f, %.3f, yaw %.2f, pitch %.2f", p.x, p.y, p.z, player->yaw(),
                  player->pitch());
    return text;
}

}  // namespace ih
