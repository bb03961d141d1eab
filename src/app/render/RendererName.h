#pragma once
#include <string>

namespace ih {

// The current GL context's renderer, as the tiers and the program cache need it: GL_RENDERER on
// the desktop ("llvmpipe (LLVM 15.0.6, 256 bits)"); in a browser the device's own name where the
// browser gives it (WebGL's GL_RENDERER is a stand-in, "WebKit WebGL"), else that stand-in.
std::string renderer_name();

// A string the current GL context gives (glGetString), or "" where it gives none.
std::string gl_string(unsigned int which);

}  // namespace ih
