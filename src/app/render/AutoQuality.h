#pragma once
// Quality Auto: the tier is chosen by how long frames take, not by what the renderer is called
// (a browser hides the name, and a name says little of a phone's speed). The renderer's name is
// only the first guess; then each window of the first frames steps the tier down while frames
// miss the display's rate, and up while they take well under it, until a window keeps the tier.
// A tier once stepped down from is never tried again, so the choice cannot swing back and forth.
#include <optional>
#include <string_view>
#include <vector>

#include "app/render/RenderQuality.h"

namespace ih {

class AutoQuality {
public:
    // `frame_rate`: the display's (or the player's cap's) frames a second; 0 or less: 60.
    AutoQuality(QualityTier first_guess, int frame_rate);

    // Hears one frame: `interval` seconds since the last frame began (what the player sees; a
    // browser's frame callback rounds it to the display's rate) and `work` seconds of it spent
    // on the frame itself. Returns the new tier when this frame's window moves it.
    std::optional<QualityTier> add_frame(double interval, double work);
    // Measures again from the next frame (a new scene costs differently), still refusing the
    // tiers that were too slow.
    void restart();

    QualityTier tier() const { return tier_; }
    bool settled() const { return settled_; }

    // Frames ignored after each change (shaders built, shadows first drawn), and frames a window
    // measures; a window's median is its cost.
    static constexpr int warm_up_frames = 10;
    static constexpr int window_frames = 30;

private:
    QualityTier tier_;
    double budget_;  // seconds a frame may take at the display's rate
    std::vector<double> intervals_;
    std::vector<double> works_;
    int skip_ = warm_up_frames;
    bool settled_ = false;
    std::optional<QualityTier> refused_;  // the lowest tier that was too slow: this and above stay out
};

// The first guess from the GL renderer's name: Low for a software renderer, Medium where the
// browser gives only its own name, else High.
QualityTier first_quality_guess(std::string_view renderer);

}  // namespace ih
