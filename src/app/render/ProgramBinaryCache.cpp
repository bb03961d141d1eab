/*
 * Keeps linked GL programs on disk so that a later run can load them instead of compiling. load()
 * is tried first; when it returns false the caller compiles, calling prepare() before the link and
 * save() after it. Files are keyed by driver and shader sources, so a change in either leads to
 * another file. load() and save() record the files they used, and the destructor deletes the rest.
 * Under Emscripten load() returns false and the other two do nothing.
 */
#include "app/render/ProgramBinaryCache.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/render/RendererName.h"
#include "platform/cache/CacheFile.h"
#include "platform/cache/Checksum.h"

namespace ih {

namespace {

// Seven letters and the closing zero fill the eight bytes exactly.
constexpr char magic[8] = "IHGLPRG";
constexpr const char* extension = ".glprogram";

ProgramBinaryCache* current_cache = nullptr;

uint64_t text_digest(const std::string& text, uint64_t h = fnv1a_start) { return fnv1a(text.data(), text.size(), h); }

}  // namespace

// Asks GL for its formats and names, so a context must be current. An empty folder or a driver
// without binary formats turns the cache off.
ProgramBinaryCache::ProgramBinaryCache(std::filesystem::path folder) : folder_(std::move(folder)) {
#ifndef __EMSCRIPTEN__  // WebGL keeps no program binaries
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    usable_ = !folder_.empty() && formats > 0;
#endif
    driver_ = gl_string(GL_VENDOR) + "\n" + renderer_name() + "\n" + gl_string(GL_VERSION) + "\n";
}

ProgramBinaryCache::~ProgramBinaryCache() {
    if (!usable_) return;
    std::error_code ec;
    // Removes programs that this run neither loaded nor saved, including those of older shaders or
    // drivers. Both sides build their paths from folder_, so they compare equal.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.path().extension() == extension && !used_.count(entry.path())) std::filesystem::remove(entry.path(), ec);
}

ProgramBinaryCache* ProgramBinaryCache::current() { return current_cache; }
// The pointer is not owned; it has to be reset before the cache it names is destroyed if current()
// may still be called.
void ProgramBinaryCache::set_current(ProgramBinaryCache* cache) { current_cache = cache; }

// Each digest is the starting value of the next, so one number covers driver, vertex and fragment
// source in that order.
uint64_t ProgramBinaryCache::key(const std::string& vertex, const std::string& fragment) const {
    return text_digest(fragment, text_digest(vertex, text_digest(driver_)));
}

// The name's letters and digits, then the key: one file for each variant of a program.
std::filesystem::path ProgramBinaryCache::file_of(const std::string& name, uint64_t key) const {
    std::string file;
    // The cast matters: isalnum is undefined for a negative char. A program "sky box" with key 255
    // becomes "sky_box-00000000000000ff.glprogram".
    for (char c : name) file.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return folder_ / (file + "-" + hex + extension);
}

bool ProgramBinaryCache::load(GLuint program, const std::string& name, const std::string& vertex,
                              const std::string& fragment) {
#ifndef __EMSCRIPTEN__
    if (!usable_) return false;
    const uint64_t k = key(vertex, fragment);
    const std::filesystem::path file = file_of(name, k);
    CacheRead kept = read_cache_file(file, magic, k);
    if (kept.check == CacheCheck::missing) return false;
    // The payload is the binary's format followed by its bytes, so one no longer than the format
    // holds no program.
    bool fits = kept.check == CacheCheck::ok && kept.payload.size() > sizeof(GLenum);
    if (fits) {
        GLenum format = 0;
        std::memcpy(&format, kept.payload.data(), sizeof format);
        glProgramBinary(program, format, kept.payload.data() + sizeof format,
                        static_cast<GLsizei>(kept.payload.size() - sizeof format));
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        fits = linked != 0;  // a driver update may refuse what its older self wrote
    }
    std::error_code ignored;
    if (fits) used_.insert(file);
    else std::filesystem::remove(file, ignored);
    return fits;
#else
    return false;
#endif
}

void ProgramBinaryCache::prepare(GLuint program) const {
#ifndef __EMSCRIPTEN__
    // GL applies this hint at the next link, so setting it afterwards would not affect the program
    // already linked.
    if (usable_) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
}

void ProgramBinaryCache::save(GLuint program, const std::string& name, const std::string& vertex,
                              const std::string& fragment) {
#ifndef __EMSCRIPTEN__
    if (!usable_) return;
    GLint size = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &size);
    if (size <= 0) return;
    GLenum format = 0;
    std::vector<unsigned char> payload(sizeof format + static_cast<std::size_t>(size));
    GLsizei written = 0;
    glGetProgramBinary(program, size, &written, &format, payload.data() + sizeof format);
    if (written <= 0) return;
    std::memcpy(payload.data(), &format, sizeof format);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const uint64_t k = key(vertex, fragment);
    const std::filesystem::path file = file_of(name, k);
    // Stores the length the driver wrote, which may be below the size it announced. A failed write
    // just leaves the file unrecorded, and the program in use is unaffected.
    if (write_cache_file(file, magic, k, payload.data(), sizeof format + static_cast<std::size_t>(written)))
        used_.insert(file);
#endif
}

}  // namespace ih
