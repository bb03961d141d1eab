#pragma once
// Linked GL programs kept in the cache folder, so a later start compiles and links none of
// them: one file a program, keyed by the driver (vendor, renderer, version) and the program's
// two sources. One the driver refuses is thrown away and the program built afresh; when the
// cache closes, every file this run neither read nor wrote goes too (made by another driver or
// from sources since changed). With no folder, or a driver that offers no binary format,
// nothing is kept.
#include <filesystem>
#include <set>
#include <string>

#include "app/render/Gl.h"

namespace ih {

class ProgramBinaryCache {
public:
    // Asks the current context for its driver's name and binary formats.
    explicit ProgramBinaryCache(std::filesystem::path folder);
    ~ProgramBinaryCache();
    ProgramBinaryCache(const ProgramBinaryCache&) = delete;
    ProgramBinaryCache& operator=(const ProgramBinaryCache&) = delete;

    // Fills `program` (fresh from glCreateProgram) from the kept binary of `name` made from
    // these sources; false when there is none that fits.
    bool load(GLuint program, const std::string& name, const std::string& vertex, const std::string& fragment);
    // Before linking: asks the driver to keep the binary retrievable.
    void prepare(GLuint program) const;
    // After a successful link: keeps its binary. A failure to write only loses the cache.
    void save(GLuint program, const std::string& name, const std::string& vertex, const std::string& fragment);

    // The one Shader::build uses while a window is up (null: none).
    static ProgramBinaryCache* current();
    static void set_current(ProgramBinaryCache* cache);

private:
    uint64_t key(const std::string& vertex, const std::string& fragment) const;
    std::filesystem::path file_of(const std::string& name, uint64_t key) const;

    std::filesystem::path folder_;
    std::string driver_;
    bool usable_ = false;
    std::set<std::filesystem::path> used_;
};

}  // namespace ih
