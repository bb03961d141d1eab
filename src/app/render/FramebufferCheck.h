#pragma once
// Whether the bound framebuffer can be drawn into, asked of the driver once per kind of
// framebuffer (its attachments' formats and samples) and remembered after: a browser answers
// only once its graphics process has caught up with everything sent before, which mid-play is
// the whole last frame (a tenth of a second on a software renderer).
#include <cstdint>
#include <map>

#include "app/render/Gl.h"

namespace ih {

class FramebufferCheck {
public:
    // `colour` and `depth` are the attachments' internal formats (0 for none).
    static bool complete(GLenum colour, GLenum depth, int samples = 0);
    // Asks about a kind ahead of its first use (a framebuffer of one pixel), while the graphics
    // has little queued.
    static void ask_early(GLenum colour, GLenum depth);

private:
    static std::map<uint64_t, bool>& answers();
};

}  // namespace ih
