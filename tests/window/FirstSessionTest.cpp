// A whole first session played by touch alone in a portrait phone's window, 720x1280, from an
// empty data folder: consent, the purchase, the name typed on the on-screen keyboard, the
// garbage swept and carried to the bins, machines bought and placed, three customers
// registered, and the workouts that follow. Every action is a finger sent through the window's
// event queue (--touch); the script beside it only sets the game's speed, waits and checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "support/TestSupport.h"
#include "window/WindowRun.h"

namespace ih {
namespace {

constexpr int fps = 60;

// A player's thumbs on the screen, and the script's lines beside them, on one timeline of 1/60 s
// frames. Where the player stands and looks is followed as the fingers move it, so each walk and
// turn is worked out from where the last one ended, and the log's record of where the player
// really was at each finger can be held against it.
class Thumbs {
public:
    struct Pose {
        glm::vec3 feet;
        float yaw, pitch;
    };

    Thumbs(glm::vec2 screen, Pose start, float walk_speed)
        : screen_(screen), pose_(start), walk_speed_(walk_speed), degrees_per_pixel_(0.2f * 1080.0f / std::min(screen.x, screen.y)) {}

    // A finger down and up again on a point, then a moment for the game to answer. A tap that
    // opens or closes a panel that pauses the game gives the game's speed from then on.
    void tap(glm::vec2 at, std::optional<float> speed_after = std::nullopt) {
        expect_pose();
        finger("down", 0, at, frame_);
        finger("up", 0, at, frame_ + 2);
        advance(2);
        last_tap_ = frame_;
        if (speed_after) time_scale_ = *speed_after;
        advance(3);
    }
    // Frames at whatever speed the game runs, paused or not.
    void idle(long frames) { advance(frames); }

    // Drags on the look pad (the right half) until the middle of the view is on the point.
    void look_at(glm::vec3 point) {
        decline_offer_if_shown();
        glm::vec3 d = point - eye();
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        float pitch = glm::degrees(std::atan2(d.y, glm::length(glm::vec2(d.x, d.z))));
        turn(wrap(yaw - pose_.yaw), pitch - pose_.pitch);
    }

    // Turns towards the place on the floor and holds the joystick forward, past its reach (full
    // speed), until the player is there.
    void walk_to(glm::vec2 xz) {
        decline_offer_if_shown();
        glm::vec2 d = xz - glm::vec2(pose_.feet.x, pose_.feet.z);
        float distance = glm::length(d);
        if (distance < 0.01f) return;
        turn(wrap(glm::degrees(std::atan2(d.x, d.y)) - pose_.yaw), 0.0f);
        float step = walk_speed_ * time_scale_ / fps;
        long frames = std::lround(distance / step);
        expect_pose();
        const glm::vec2 stick(150, 1000);
        finger("down", 1, stick, frame_);
        finger("move", 1, stick - glm::vec2(0, 200), frame_);
        finger("up", 1, stick - glm::vec2(0, 200), frame_ + frames);
        float yaw = glm::radians(pose_.yaw);
        pose_.feet += glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * (step * static_cast<float>(frames));
        advance(frames + 1);
    }

    // Walks to where the target's middle is `distance` away on the floor, coming from here, and
    // looks at it.
    void approach(glm::vec3 target, float distance) {
        glm::vec2 from(pose_.feet.x, pose_.feet.z), to(target.x, target.z);
        glm::vec2 d = to - from;
        float length = glm::length(d);
        if (length > distance) walk_to(to - d / length * distance);
        look_at(target);
    }

    // Game time at the game's present speed; an offer that comes up meanwhile is declined.
    void wait(double game_seconds) {
        long frames = std::lround(game_seconds * fps / time_scale_);
        while (no_thanks_) {
            long until = static_cast<long>(std::ceil((next_offer_ + 0.5 - game_time_) * fps / time_scale_));
            if (until > frames) break;
            advance(std::max(0L, until));
            frames -= std::max(0L, until);
            decline_offer();
        }
        advance(frames);
    }

    // The gym's clock starts `delay` game seconds after the last tap; from then on the free-coins
    // offer comes up every 62 s from the 60th, and the player declines it with a tap on its
    // button at the first walk or turn after it shows.
    void gym_loads(double delay, glm::vec2 no_thanks) {
        game_time_ = (frame_ - last_tap_) * static_cast<double>(time_scale_) / fps - delay;
        no_thanks_ = no_thanks;
    }
    // Whether the offer comes up within the next `seconds` of game time.
    bool offer_due_within(double seconds) const { return game_time_ + seconds >= next_offer_; }
    void decline_offer_if_shown() {
        if (no_thanks_ && game_time_ >= next_offer_ + 0.5 - 1e-6) decline_offer();
    }
    void decline_offer() {
        script("expect active path:Panels/Offer/RewardPanel on");
        tap(*no_thanks_);
        script("expect active path:Panels/Offer/RewardPanel off");
        next_offer_ += 62.0;
    }
    double game_time() const { return game_time_; }

    // The script sets the game's speed; panels that pause the game set it back to 1 as they close.
    void speed(float scale) {
        script("timescale " + std::to_string(scale));
        time_scale_ = scale;
    }
    void game_set_speed(float scale) { time_scale_ = scale; }
    // Game seconds since the last tap landed.
    double since_last_tap() const { return (frame_ - last_tap_) * static_cast<double>(time_scale_) / fps; }

    // A line of the script at this moment (it runs between frames, before this frame's fingers).
    void script(const std::string& line) { lines_.push_back({frame_, line}); }

    std::string flags() const { return flags_.str(); }

    // The script's lines with waits between them; it starts with the start-up scene's one frame.
    std::string script_text() const {
        std::ostringstream out;
        out << "load startup\n";
        long at = 1;
        for (auto& [frame, line] : lines_) {
            if (frame > at) out << "wait " << seconds(frame - at) << '\n';
            at = std::max(at, frame);
            out << line << '\n';
        }
        if (frame_ > at) out << "wait " << seconds(frame_ - at) << '\n';
        return out.str();
    }

    const std::vector<Pose>& expected_poses() const { return expected_; }
    long frames() const { return frame_; }
    const Pose& pose() const { return pose_; }

private:
    static float wrap(float degrees) {
        degrees = std::fmod(degrees, 360.0f);
        if (degrees > 180.0f) degrees -= 360.0f;
        if (degrees < -180.0f) degrees += 360.0f;
        return degrees;
    }
    static std::string seconds(long frames) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", static_cast<double>(frames) / fps);
        return text;
    }
    glm::vec3 eye() const { return pose_.feet + glm::vec3(0.0f, 1.6f, 0.0f); }

    void advance(long frames) {
        frame_ += frames;
        game_time_ += frames * static_cast<double>(time_scale_) / fps;
    }

    // Events for frame n go in half a frame before its clock reading.
    void finger(const char* kind, int id, glm::vec2 at, long frame) {
        char text[96];
        std::snprintf(text, sizeof text, " --touch %s,%d,%.2f,%.2f@%.6f", kind, id, static_cast<double>(at.x),
                      static_cast<double>(at.y), (static_cast<double>(frame) - 0.5) / fps);
        flags_ << text;
    }

    // One drag per stretch of at most 280 pixels each way, 45 pixels a frame, starting where no
    // button lies.
    void turn(float yaw, float pitch) {
        glm::vec2 left(yaw / degrees_per_pixel_, -pitch / degrees_per_pixel_);
        while (glm::length(left) > 0.01f) {
            glm::vec2 part = glm::clamp(left, glm::vec2(-280.0f), glm::vec2(280.0f));
            glm::vec2 start(part.x >= 0 ? 400.0f : 690.0f, part.y >= 0 ? 380.0f : 900.0f);
            expect_pose();
            finger("down", 2, start, frame_);
            long steps = std::max(1L, static_cast<long>(std::ceil(std::max(std::abs(part.x), std::abs(part.y)) / 45.0f)));
            for (long i = 1; i <= steps; ++i) finger("move", 2, start + part * (static_cast<float>(i) / steps), frame_ + i);
            finger("up", 2, start + part, frame_ + steps + 1);
            advance(steps + 2);
            pose_.yaw += part.x * degrees_per_pixel_;
            pose_.pitch -= part.y * degrees_per_pixel_;
            left -= part;
        }
    }

    void expect_pose() { expected_.push_back(pose_); }

    glm::vec2 screen_;
    Pose pose_;
    float walk_speed_;
    float degrees_per_pixel_;
    float time_scale_ = 1.0f;
    long frame_ = 1;
    long last_tap_ = 0;
    double game_time_ = -1e9;
    double next_offer_ = 60.0;
    std::optional<glm::vec2> no_thanks_;
    std::ostringstream flags_;
    std::vector<std::pair<long, std::string>> lines_;
    std::vector<Pose> expected_;
};

// Where the player stood at each finger that came down, from the log (none while a view has
// taken the player away).
std::vector<std::optional<Thumbs::Pose>> logged_poses(const std::string& log) {
    std::vector<std::optional<Thumbs::Pose>> poses;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        auto start = line.find("Test touch down ");
        if (start == std::string::npos) continue;
        int finger = 0, x = 0, y = 0;
        Thumbs::Pose p{};
        if (std::sscanf(line.c_str() + start, "Test touch down %d at %d,%d with the player at %f, %f, %f, yaw %f, pitch %f", &finger,
                        &x, &y, &p.feet.x, &p.feet.y, &p.feet.z, &p.yaw, &p.pitch) == 8)
            poses.push_back(p);
        else
            poses.push_back(std::nullopt);
    }
    return poses;
}

float angle_apart(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// The middles of the buttons the player taps, as the program lays them out on a 720x1280
// screen: a headless run at that size prints their boxes (`print TARGET`), from the consent
// screen and then from the gym behind its banner, so the fingers land where a player sees them.
class Buttons {
public:
    explicit Buttons(const test::TempDir& dir) {
        std::string script = "screen 720x1280\nload startup\nprint path:Consent/PPPanel/AcceptButton\npress Accept\nwait 2\n";
        for (const char* path : gym_buttons) script += std::string("print path:") + path + "\n";
        for (int r = 0; r < 3; ++r)
            for (const char* c = letter_rows[r]; *c; ++c) script += "print path:" + key_path(r, *c) + "\n";
        std::filesystem::path folder = dir.path() / "layout";
        std::filesystem::create_directory(folder);
        test::write_file(folder / "layout.scn", script);
        std::string cmd = std::string("'") + IRONHOUSE_BINARY + "' --headless --log-level none --scenario '" +
                          (folder / "layout.scn").string() + "' --data-dir '" + folder.string() + "' > '" +
                          (folder / "out.txt").string() + "' 2>&1";
        ok_ = std::system(cmd.c_str()) == 0;
        std::istringstream lines(test::read_file(folder / "out.txt"));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string index, path, rest;
            if (!std::getline(words, index, '\t') || !std::getline(words, path, '\t')) continue;
            auto at = line.find("pixels ");
            float x0, y0, x1, y1;
            if (at != std::string::npos && std::sscanf(line.c_str() + at, "pixels %f,%f to %f,%f", &x0, &y0, &x1, &y1) == 4)
                middles_[path] = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        }
        report_ = test::read_file(folder / "out.txt");
    }
    bool ok() const { return ok_ && !middles_.empty(); }
    const std::string& report() const { return report_; }

    glm::vec2 operator()(const std::string& path) const {
        auto it = middles_.find(path);
        if (it == middles_.end()) {
            ADD_FAILURE() << "no button " << path << " on screen";
            return {0, 0};
        }
        return it->second;
    }
    // A key of the capital letters' layout, or the space bar.
    glm::vec2 key(char c) const {
        if (c == ' ') return (*this)("Keyboard/Keys/BottomRow/Space");
        for (int r = 0; r < 3; ++r)
            if (std::strchr(letter_rows[r], c)) return (*this)(key_path(r, c));
        ADD_FAILURE() << "no key " << c;
        return {0, 0};
    }

    static constexpr const char* letter_rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static std::string key_path(int row, char c) {
        return "Keyboard/Keys/capitalAlphaRow" + std::to_string(row + 1) + "/Key" + std::string(1, c) + "Cap";
    }

    static constexpr const char* gym_buttons[] = {
        "PlayerControls/ActionButton",
        "Keyboard/Keys/BottomRow/Space",
        "Keyboard/Keys/BottomRow/Submit",
        "Keyboard/Keys/BottomRow/Enter",
        "Panels/BuyPanel/StrengthPage/DumbbellRack/Buy",
        "Panels/BuyPanel/CardioPage/Treadmill/Buy",
        "Panels/BuyPanel/TabCardio",
        "Panels/BuyPanel/Close",
        "Panels/PurchaseComplete/Close",
        "Panels/PlacePanel/Dumbbell",
        "Panels/PlacePanel/Treadmill",
        "Panels/RegisterPanel/LowClass",
        "Panels/RegisterPanel/Standard",
        "Panels/RegisterPanel/Vip",
        "Panels/Offer/RewardPanel/NoThanks",
    };

private:
    bool ok_ = false;
    std::map<std::string, glm::vec2> middles_;
    std::string report_;
};

TEST(WindowSession, AFirstSessionIsPlayedByTouchAloneInAPortraitWindow) {
    if (!test::have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    const Buttons at(dir);
    ASSERT_TRUE(at.ok()) << at.report();
    const glm::vec2 use = at("PlayerControls/ActionButton");
    // The player as the gym scene places it: on the pavement, facing the building, looking up a little.
    Thumbs p({720, 1280}, {{0.0f, 0.0f, -8.0f}, 0.0f, 10.0f}, 3.2f);

    // Who comes to the desk is the script's to say, whatever the seed: Aisha Khan, who wants Vip.
    p.script("random fixed 0");
    // The consent; the gym loads 1.5 s after Accept.
    p.wait(0.5);
    p.tap(at("Consent/PPPanel/AcceptButton"));
    p.wait(2.5);
    p.script("expect store PPAccepted 1");
    p.gym_loads(1.5, at("Panels/Offer/RewardPanel/NoThanks"));
    p.speed(8);
    p.wait(1);

    // The sale sign by the door.
    p.look_at({3.4f, 1.7f, -1.6f});
    p.tap(use);
    p.wait(1);
    p.script("expect store GymisPurchased 1");
    p.wait(1);

    // The sign over the entrance: the view flies to it and the keyboard comes up.
    p.look_at({0.0f, 3.35f, -0.3f});
    p.tap(use);
    p.wait(2.6);
    p.script("expect active path:Keyboard on");
    for (char c : std::string("IRON GYM")) p.tap(at.key(c));
    p.tap(at("Keyboard/Keys/BottomRow/Submit"));
    p.tap(at("Keyboard/Keys/BottomRow/Enter"));
    p.wait(1);
    p.script("expect store GymName \"IRON GYM\"");

    // Into the gym; the bags are swept up where they lie.
    p.walk_to({0.0f, 1.0f});
    auto sweep = [&](glm::vec2 bag) {
        p.approach({bag.x, 0.3f, bag.y}, 2.0f);
        p.tap(use);
        p.wait(0.6);
    };
    sweep({-3.0f, 4.0f});
    sweep({-5.5f, 12.0f});
    sweep({-2.0f, 21.0f});
    sweep({8.0f, 17.0f});
    sweep({4.5f, 7.0f});
    // The boxes go to the bins.
    auto carry = [&](glm::vec2 box, glm::vec2 bin) {
        p.approach({box.x, 0.3f, box.y}, 2.0f);
        p.tap(use);
        p.wait(0.4);
        p.approach({bin.x, 0.6f, bin.y}, 1.7f);
        p.tap(use);
        p.wait(0.6);
    };
    const glm::vec2 bin_left{-10.8f, 14.0f}, bin_right{10.8f, 14.0f};
    carry({2.0f, 3.0f}, bin_right);
    carry({3.5f, 14.0f}, bin_right);
    carry({9.0f, 21.5f}, bin_right);
    carry({-7.0f, 8.5f}, bin_left);
    carry({-8.5f, 19.0f}, bin_left);
    p.script("expect store GarbageDone 1");

    // The shop on the front desk's computer: two dumbbell racks and a treadmill, each purchase's
    // notice closed before the next.
    const glm::vec3 computer{-8.0f, 1.5f, 5.15f};
    p.walk_to({-9.0f, 12.0f});
    p.walk_to({-10.1f, 7.0f});
    p.walk_to({-10.1f, 4.0f});
    p.walk_to({-9.3f, 3.3f});
    p.look_at(computer);
    p.tap(use, 0.0f);
    p.tap(at("Panels/BuyPanel/StrengthPage/DumbbellRack/Buy"));
    p.tap(at("Panels/PurchaseComplete/Close"));
    p.tap(at("Panels/BuyPanel/StrengthPage/DumbbellRack/Buy"));
    p.tap(at("Panels/PurchaseComplete/Close"));
    p.tap(at("Panels/BuyPanel/TabCardio"));
    p.tap(at("Panels/BuyPanel/CardioPage/Treadmill/Buy"));
    p.tap(at("Panels/PurchaseComplete/Close"));
    p.tap(at("Panels/BuyPanel/Close"), 1.0f);
    p.speed(8);
    p.script("expect store Dumbell 2");
    p.script("expect store TreadMill 1");

    // On the marked spots; the first brings a customer to the desk.
    auto place = [&](glm::vec2 spot, glm::vec2 button) {
        p.look_at({spot.x, 0.2f, spot.y});
        p.tap(use, 0.0f);
        p.tap(button, 1.0f);
        p.speed(8);
    };
    p.walk_to({-10.1f, 4.0f});
    p.walk_to({-10.1f, 7.0f});
    p.walk_to({-7.8f, 11.2f});
    place({-6.0f, 13.0f}, at("Panels/PlacePanel/Dumbbell"));
    p.walk_to({-2.0f, 11.0f});
    place({0.0f, 13.0f}, at("Panels/PlacePanel/Treadmill"));
    p.walk_to({-3.0f, 16.8f});
    place({-6.0f, 19.0f}, at("Panels/PlacePanel/Dumbbell"));

    // Back to the desk to register the customers.
    p.walk_to({-8.6f, 16.0f});
    p.walk_to({-10.1f, 7.0f});
    p.walk_to({-10.1f, 4.0f});
    p.walk_to({-9.3f, 3.3f});
    p.look_at(computer);

    // Each customer asks for a membership at the desk; the view flies to the computer's screen,
    // and the player taps the one asked for. The next customer, called at the tap, is the
    // template the script fixes the draws to (`next`); the script names each wish before the tap.
    auto register_customer = [&](const char* wish, glm::vec2 button, int next) {
        // An offer due during the flight to the screen is seen to first.
        if (p.offer_due_within(3.0)) p.wait(3.5);
        p.script("expect value GameManager.ISBusy true");
        p.tap(use);
        // The panel comes up 2 s after the tap, and pauses the game.
        p.wait(2.0 - p.since_last_tap());
        p.game_set_speed(0);
        p.script("random fixed " + std::to_string(next));
        p.idle(4);
        p.script("expect active path:Panels/RegisterPanel on");
        p.script(std::string("expect value RegisterManager.Ri.State ") + wish);
        p.tap(button, 1.0f);
        p.speed(8);
    };
    p.wait(14);
    register_customer("Vip", at("Panels/RegisterPanel/Vip"), 2);  // then Lena Vogel
    p.wait(20);
    register_customer("LowClass", at("Panels/RegisterPanel/LowClass"), 1);  // then Marco Rossi
    p.wait(20);
    register_customer("Standard", at("Panels/RegisterPanel/Standard"), 0);
    p.script("expect store TotalRegisterd 3");
    p.script("expect store IsAskedForWorkout 1");

    // Every machine calls its own customers now; the first to arrive starts working out.
    p.wait(30);
    p.script("expect store ManageYourGym 1");
    std::string script = p.script_text();
    test::write_file(dir.path() / "session.scn", script);
    std::string flags = p.flags();
    int status = test::run_window(dir, "--scenario '" + (dir.path() / "session.scn").string() + "'" + flags, "", "", {720, 1280});
    std::string log = test::read_file(dir.path() / "ironhouse.log");
    EXPECT_EQ(status, 0) << test::read_file(dir.path() / "out.txt");

    std::vector<std::optional<Thumbs::Pose>> got = logged_poses(log);
    const std::vector<Thumbs::Pose>& want = p.expected_poses();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (!got[i]) continue;
        const Thumbs::Pose& g = *got[i];
        if (glm::length(glm::vec2(g.feet.x - want[i].feet.x, g.feet.z - want[i].feet.z)) > 0.1f ||
            angle_apart(g.yaw, want[i].yaw) > 0.5f || std::abs(g.pitch - want[i].pitch) > 0.5f) {
            ADD_FAILURE() << "finger " << i << ": the player was at " << g.feet.x << ", " << g.feet.z << " yaw " << g.yaw
                          << " pitch " << g.pitch << "; the fingers meant " << want[i].feet.x << ", " << want[i].feet.z << " yaw "
                          << want[i].yaw << " pitch " << want[i].pitch;
            break;
        }
    }
    // What the session leaves in the save, read back by the headless program.
    EXPECT_TRUE(test::store_holds(dir, "expect store PPAccepted 1\nexpect store GymisPurchased 1\n"
                                       "expect store GymName \"IRON GYM\"\nexpect store GarbageDone 1\n"
                                       "expect store TotalRegisterd 3\nexpect store IsAskedForWorkout 1\n"
                                       "expect store ManageYourGym 1\n"));
}

}  // namespace
}  // namespace ih
