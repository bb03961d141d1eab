#pragma once
// DejaVu Sans in a Dear ImGui font atlas of its own at a few sizes, for the UI's draw lists and
// for the world's labels (which sample the same atlas texture). The atlas needs no ImGui context,
// so it can be built on another thread before there is one; the context then shares it.
//
// The atlas starts with the Latin letters and the signs the game's own texts use, so start-up
// stays quick; any other script the font carries joins it the first time a label shows one of
// its letters (128 code points at a time, rebuilt before the next frame). Until then, and for
// a character the font lacks, a label shows a white box.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ImFont;
struct ImFontAtlas;
struct stbtt_fontinfo;

namespace ih {

class Log;

// Where the first atlas may be found ready: one the build made ahead (read, never written) and
// one an earlier start kept (written when the atlas had to be rasterised). Empty: not looked for.
struct FontAtlasFiles {
    std::filesystem::path prebuilt;
    std::filesystem::path kept;
};

class Fonts {
public:
    // The game's font, loaded and built (below).
    static std::unique_ptr<Fonts> built(const FontAtlasFiles& files, Log& log);
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Call before the atlas is built. Without the font file the labels fall back to ImGui's
    // built-in font, with an error line.
    void load(const std::filesystem::path& ttf, Log& log);
    // Reads the first atlas from the files when one holds the same fonts, else rasterises it
    // (and keeps it in `files.kept`). Scripts added later are rasterised as they come.
    void build(const FontAtlasFiles& files, Log& log);
    // The smallest loaded size at least `pixels` tall, else the largest.
    ImFont* pick(float pixels) const;
    ImFont* largest() const { return fonts_.back().second; }
    ImFontAtlas& atlas() const { return *atlas_; }

    // `text` as the atlas can draw it now: a character the atlas lacks becomes the white box
    // (and, when the font has it, is asked for); a control character other than a newline too.
    std::string drawable(std::string_view text) const;
    // Adds the scripts asked for since the last call to the atlas (cleared and filled again);
    // true when it did, so the caller uploads the atlas texture again.
    bool add_requested_scripts();
    // Counts the atlas's builds: the letters it can draw change only with it.
    std::uint64_t generation() const { return generation_; }

    // The white box that stands for a character the font cannot draw.
    static constexpr const char* missing_glyph = "\xE2\x96\xA1";  // U+25A1
    // At most this many blocks of 128 code points beyond the first set (three or four scripts),
    // so an odd name cannot grow the atlas past what a phone's GPU holds.
    static constexpr std::size_t max_extra_blocks = 8;

private:
    void add_fonts();
    bool font_has(unsigned code_point) const;

    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<std::pair<float, ImFont*>> fonts_;
    std::vector<unsigned char> ttf_data_;  // the font file, kept for the atlas and its cmap
    std::unique_ptr<stbtt_fontinfo> info_;
    std::set<unsigned> blocks_;             // extra blocks in the atlas (code point / 128)
    mutable std::set<unsigned> requested_;  // blocks asked for by labels since the last build
    std::vector<std::uint16_t> extra_ranges_;  // ImGui reads glyph ranges at build time
    std::uint64_t generation_ = 0;
};

}  // namespace ih
