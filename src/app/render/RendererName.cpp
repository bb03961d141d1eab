#include "app/render/RendererName.h"

#include "app/render/Gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace ih {

std::string gl_string(unsigned int which) {
    const GLubyte* s = glGetString(which);
    return s ? reinterpret_cast<const char*>(s) : "";
}

std::string renderer_name() {
#ifdef __EMSCRIPTEN__
    // Chromium names its software renderer here ("ANGLE (Google, Vulkan 1.3.0 (SwiftShader ...").
    constexpr GLenum unmasked_renderer = 0x9246;  // UNMASKED_RENDERER_WEBGL
    if (emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "WEBGL_debug_renderer_info")) {
        std::string name = gl_string(unmasked_renderer);
        if (!name.empty()) return name;
        glGetError();  // the empty answer's error is no later call's
    }
#endif
    return gl_string(GL_RENDERER);
}

}  // namespace ih
