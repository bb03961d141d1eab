#include "app/render/Shader.h"

#include "app/render/ProgramBinaryCache.h"

#include <optional>
#include <stdexcept>

namespace ih {

namespace {

// The compiler's or linker's log when `status` says that step failed; nothing when it passed.
template <typename GetParam, typename GetLog>
std::optional<std::string> failure_log(GLuint id, GLenum status, GetParam get_param, GetLog get_log) {
    GLint ok = 0;
    get_param(id, status, &ok);
    if (ok) return std::nullopt;
    // A longer log is cut to 2047 characters and the closing zero.
    char log[2048] = {};
    get_log(id, sizeof log, nullptr, log);
    return std::string(log);
}

// Not asked whether it compiled: a failed compile fails the link, and a browser answers each
// such question only once its graphics process has caught up with everything sent before.
GLuint compile(GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// Why the link failed: the stage that did not compile and its log, else the linker's log.
std::string why_unlinked(GLuint program, GLuint vs, GLuint fs) {
    for (GLuint s : {vs, fs})
        if (auto log = failure_log(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog))
            return std::string(s == vs ? " (vertex): " : " (fragment): ") + *log;
    return " (link): " + failure_log(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog).value_or("");
}

}  // namespace

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

void Shader::build(const GlslDialect& dialect, const std::string& name, const std::string& vertex, const std::string& fragment) {
    const std::string vertex_source = dialect.header() + vertex, fragment_source = dialect.header() + fragment;
    if (program_) glDeleteProgram(program_);  // rebuilt for another quality tier
    program_ = glCreateProgram();
    ProgramBinaryCache* cache = ProgramBinaryCache::current();
    if (cache && cache->load(program_, name, vertex_source, fragment_source)) return;
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source);
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    if (cache) cache->prepare(program_);
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    std::string why = linked ? "" : why_unlinked(program_, vs, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!linked) throw std::runtime_error("shader " + name + why);
    if (cache) cache->save(program_, name, vertex_source, fragment_source);
}

}  // namespace ih
