#include "app/render/RenderQuality.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ih {

RenderQuality RenderQuality::for_tier(QualityTier tier, bool software) {
    RenderQuality q;
    q.tier = tier;
    switch (tier) {
        case QualityTier::Low:
            // Each 3D pixel shaded once, with one shadow lookup, at most 1280x720 of them
            // stretched to the window (the UI stays sharp).
            q.msaa_samples = 0;
            q.shadow_taps = 1;
            q.shadow_every_frame = false;
            q.plain_fog_and_sky = true;
            q.round_segments = 16;
            q.scene_pixels = 1280 * 720;
            break;
        case QualityTier::Medium:
            q.msaa_samples = 0;
            q.shadow_taps = 4;
            q.shadow_every_frame = false;
            q.round_segments = 24;
            if (software) q.scene_pixels = 1280 * 720;
            break;
        case QualityTier::High:
            if (software) {
                // Multisampling shades every edge pixel four times on a CPU, and nine shadow
                // lookups cost more than the rest of the pixel: High there is the full look on
                // Medium's pixels and shadows.
                q.msaa_samples = 0;
                q.shadow_taps = 4;
                q.shadow_every_frame = false;
                q.scene_pixels = 1280 * 720;
            }
            break;
    }
    return q;
}

std::string RenderQuality::summary() const {
    std::string text = msaa_samples > 1 ? std::to_string(msaa_samples) + "x multisampling, " : "no multisampling, ";
    text += std::to_string(shadow_taps) + (shadow_taps == 1 ? " shadow lookup" : " shadow lookups");
    text += shadow_every_frame ? " redrawn every frame, " : " on a kept map, ";
    if (scene_pixels > 0)
        text += "at most " + std::to_string(scene_pixels) + " 3D pixels";
    else
        text += "every window pixel";
    return text;
}

bool is_software_renderer(std::string_view renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // A match anywhere counts, so other text around the name does no harm.
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "microsoft basic render"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

const char* to_string(QualityTier tier) {
    switch (tier) {
        case QualityTier::Low: return "Low";
        case QualityTier::Medium: return "Medium";
        case QualityTier::High: break;
    }
    return "High";
}

}  // namespace ih
