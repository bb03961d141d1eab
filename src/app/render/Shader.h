#pragma once
// A GL program built from GLSL bodies; the #version line and precision qualifiers are added
// for the context in use (desktop GL 3.3 core or OpenGL ES 3.0).
#include <string>

#include "app/render/Gl.h"

namespace ih {

struct GlslDialect {
    bool es = false;
    std::string header() const {
        return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                  : "#version 330 core\n";
    }
};

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Throws std::runtime_error with the compiler's log.
    void build(const GlslDialect& dialect, const std::string& name, const std::string& vertex, const std::string& fragment);
    void use() const { glUseProgram(program_); }
    // Asks the driver: look each up once after building, never per frame.
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint id() const { return program_; }

private:
    GLuint program_ = 0;
};

}  // namespace ih
