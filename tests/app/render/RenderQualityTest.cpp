// The tiers: what each draws on a graphics card and on a software renderer, and how a renderer
// is told to be one by its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "app/render/RenderQuality.h"

namespace ih {
namespace {

// Auto's test: the GL_RENDERER strings of CPU renderers, against real GPUs'.
TEST(RenderQuality, SoftwareRenderersAreToldFromGpusByName) {
    const std::pair<const char*, bool> renderers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"Mesa X11 Software Rasterizer", true},
        {"Microsoft Basic Render Driver", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"Mali-G78", false},
        {"", false},
    };
    for (auto [name, software] : renderers) EXPECT_EQ(is_software_renderer(name), software) << name;
}

// The samples a tier shades for a phone's 1080x2400 window: what a software renderer pays for.
double shading(const RenderQuality& q) {
    double window = 1080.0 * 2400.0;
    double pixels = q.scene_pixels > 0 ? std::min(window, static_cast<double>(q.scene_pixels)) : window;
    return pixels * std::max(1, q.msaa_samples);
}

TEST(RenderQuality, EachTierFitsTheRendererItRunsOn) {
    for (bool software : {false, true}) {
        RenderQuality low = RenderQuality::for_tier(QualityTier::Low, software),
                      medium = RenderQuality::for_tier(QualityTier::Medium, software),
                      high = RenderQuality::for_tier(QualityTier::High, software);
        SCOPED_TRACE(software ? "software renderer" : "graphics card");
        // Each tier down is cheaper on some count and dearer on none.
        for (auto [cheap, dear] : {std::pair{low, medium}, std::pair{medium, high}}) {
            EXPECT_LE(cheap.msaa_samples, dear.msaa_samples);
            EXPECT_LE(cheap.shadow_size, dear.shadow_size);
            EXPECT_LE(cheap.shadow_taps, dear.shadow_taps);
            EXPECT_LE(cheap.round_segments, dear.round_segments);
            EXPECT_TRUE(dear.shadow_every_frame || !cheap.shadow_every_frame);
            EXPECT_LE(shading(cheap), shading(dear));
        }
        // Low shades each 3D pixel once, with one shadow lookup, on a kept shadow map.
        EXPECT_EQ(low.msaa_samples, 0);
        EXPECT_EQ(low.shadow_taps, 1);
        EXPECT_FALSE(low.shadow_every_frame);
        EXPECT_GT(low.scene_pixels, 0);
        if (software) {
            for (const RenderQuality& q : {low, medium, high}) EXPECT_EQ(q.msaa_samples, 0) << to_string(q.tier);
            // The benchmark holds the rest of High within twice Low's frame.
            EXPECT_LE(shading(high), 2.0 * shading(low));
            EXPECT_LE(high.shadow_taps, 4);
        } else {
            EXPECT_GT(high.msaa_samples, 1);
            EXPECT_EQ(high.scene_pixels, 0);
        }
    }
}

}  // namespace
}  // namespace ih
