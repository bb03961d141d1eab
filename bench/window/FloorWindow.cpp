// The floor under every window frame: a bare SDL2 + OpenGL window the size of the game's that
// clears, shades each pixel once with one window-covering triangle and swaps. What a frame or a
// start costs here no game can beat on this OpenGL, so the window benchmark sets the game
// against it.
//
//   ironhouse_floor_window --size WxH [--frames N]
//
// Prints "Start-up: first frame" to standard error right after the first swap (the benchmark
// times it from exec), then one line "floor FRAMES MEDIAN_MS P95_MS CPU_MS" on standard output.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

GLuint compile(GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

int fail(const char* what) {
    std::fprintf(stderr, "floor window: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720, frames = 300;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) ++i;
        else if (a == "--frames" && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: ironhouse_floor_window --size WxH [--frames N]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL");
    // The game's own window and context: OpenGL 3.3 core, else OpenGL ES 3.0, no multisampling.
    struct Attempt {
        int profile, major, minor;
        const char* version;
    };
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    const char* version = "";
    for (const Attempt& a : {Attempt{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "#version 330 core\n"},
                             Attempt{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "#version 300 es\nprecision mediump float;\n"}}) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return fail("window");
        context = SDL_GL_CreateContext(window);
        if (context) {
            version = a.version;
            break;
        }
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!context) return fail("context");
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

    // One triangle twice the window's size covers it: every pixel shaded exactly once.
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, std::string(version) +
                                                          "out vec2 uv;\n"
                                                          "void main() {\n"
                                                          "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
                                                          "  uv = p;\n"
                                                          "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                                                          "}\n"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, std::string(version) +
                                                            "in vec2 uv;\nout vec4 colour;\n"
                                                            "void main() { colour = vec4(uv, 0.5, 1.0); }\n"));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return fail("shaders");
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUseProgram(program);
    glViewport(0, 0, width, height);

    using clock = std::chrono::steady_clock;
    constexpr int warm_frames = 30;
    std::vector<double> frame_ms;
    double cpu_start = 0.0;
    auto last = clock::now();
    for (int i = 0; i < warm_frames + frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
        if (i == 0) {
            glFinish();
            std::fprintf(stderr, "Start-up: first frame\n");
            std::fflush(stderr);
        }
        const auto now = clock::now();
        if (i == warm_frames - 1) cpu_start = cpu_seconds();
        if (i >= warm_frames) frame_ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double cpu_ms = 1000.0 * (cpu_seconds() - cpu_start) / static_cast<double>(frames);
    std::sort(frame_ms.begin(), frame_ms.end());
    auto at = [&](double p) { return frame_ms[std::min(frame_ms.size() - 1, static_cast<size_t>(p * static_cast<double>(frame_ms.size() - 1) + 0.5))]; };
    std::printf("floor %d %.3f %.3f %.3f\n", frames, at(0.5), at(0.95), cpu_ms);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
