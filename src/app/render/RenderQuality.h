#pragma once
// What the 3D view costs: the tier a player picks (or Auto) and the settings each tier draws
// with, on a graphics card or on a software renderer (which shades every pixel on the CPU, so
// there pixels and lookups are what a tier buys). docs/performance.md tables what each tier draws.
#include <string>
#include <string_view>

namespace ih {

enum class QualityTier { Low, Medium, High };

struct RenderQuality {
    QualityTier tier = QualityTier::High;
    int msaa_samples = 4;           // 0: none
    int shadow_size = 2048;         // texels on a side
    int shadow_taps = 9;            // filtered lookups per pixel: 1, 4 or 9
    bool shadow_every_frame = true;  // else only when a caster or the light moved
    bool plain_fog_and_sky = false;  // linear fog, no sun glow, approximate gamma
    int round_segments = 32;         // around a cylinder, sphere or capsule
    int scene_pixels = 0;            // > 0: at most about this many 3D pixels, however large the window

    // `software`: the tier on a renderer that runs on the CPU (is_software_renderer).
    static RenderQuality for_tier(QualityTier tier, bool software = false);
    // For the log: "4x multisampling, 9 shadow lookups redrawn every frame, every window pixel".
    std::string summary() const;
};

// A renderer that runs on the CPU, by its GL_RENDERER string: Mesa's llvmpipe and softpipe,
// SwiftShader, and the generic software rasterisers of Mesa and Windows.
bool is_software_renderer(std::string_view renderer);

const char* to_string(QualityTier tier);

}  // namespace ih
