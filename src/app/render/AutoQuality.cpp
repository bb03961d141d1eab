#include "app/render/AutoQuality.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ih {

namespace {

// A frame that misses by less than this still shows at the display's rate most of the time.
constexpr double miss_slack = 1.2;
// A tier up costs about twice as much; below this share of the budget it should still fit.
constexpr double room_to_step_up = 0.4;

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

QualityTier step(QualityTier t, int by) {
    return static_cast<QualityTier>(std::clamp(static_cast<int>(t) + by, 0, static_cast<int>(QualityTier::High)));
}

}  // namespace

AutoQuality::AutoQuality(QualityTier first_guess, int frame_rate)
    : tier_(first_guess), budget_(1.0 / (frame_rate > 0 ? frame_rate : 60)) {}

std::optional<QualityTier> AutoQuality::add_frame(double interval, double work) {
    if (settled_) return std::nullopt;
    if (skip_ > 0) {
        --skip_;
        return std::nullopt;
    }
    intervals_.push_back(interval);
    works_.push_back(work);
    if (static_cast<int>(works_.size()) < window_frames) return std::nullopt;

    // A frame misses when it shows late, or when its own work alone is over the budget (a
    // display that does not hold frames to its rate shows them as they come).
    double shown = std::max(median(intervals_), median(works_));
    double own = median(works_);
    intervals_.clear();
    works_.clear();
    skip_ = warm_up_frames;
    QualityTier next = tier_;
    if (shown > budget_ * miss_slack && tier_ != QualityTier::Low) {
        refused_ = tier_;
        next = step(tier_, -1);
    } else if (shown <= budget_ * miss_slack && own < budget_ * room_to_step_up && tier_ != QualityTier::High &&
               (!refused_ || step(tier_, 1) < *refused_)) {
        next = step(tier_, 1);
    }
    if (next == tier_) {
        settled_ = true;
        return std::nullopt;
    }
    tier_ = next;
    return tier_;
}

void AutoQuality::restart() {
    intervals_.clear();
    works_.clear();
    skip_ = warm_up_frames;
    settled_ = false;
}

QualityTier first_quality_guess(std::string_view renderer) {
    if (is_software_renderer(renderer)) return QualityTier::Low;
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // WebGL's stand-in names ("WebKit WebGL", "Mozilla") say nothing of the device.
    if (lower.empty() || lower.find("webgl") != std::string::npos || lower == "mozilla") return QualityTier::Medium;
    return QualityTier::High;
}

}  // namespace ih
