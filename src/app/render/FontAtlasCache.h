#pragma once
// The font atlas as rasterised once, kept on disk: the glyph bitmaps, where each glyph sits and
// the fonts' metrics, under a key made of everything that shapes them (the font file's bytes,
// sizes, sampling, ranges, the atlas's layout rules and the library's version). A start with
// the same key reads it back instead of rasterising again; a file with another key, or one
// damaged in any way (short, altered, not ours), is ignored and the atlas is built afresh.
#include <cstdint>
#include <filesystem>
#include <string>

struct ImFontAtlas;

namespace ih {

class FontAtlasCache {
public:
    // Of an atlas whose fonts have been added but not built.
    static uint64_t key(const ImFontAtlas& atlas);
    // Fills the unbuilt `atlas` from `file` when it holds `key`; false (and the atlas untouched
    // but for its reserved rectangles) otherwise, with the reason in *why.
    static bool load(ImFontAtlas& atlas, const std::filesystem::path& file, uint64_t key, std::string* why = nullptr);
    // Writes the built `atlas` whole or not at all (a temporary file renamed into place).
    static bool save(const ImFontAtlas& atlas, const std::filesystem::path& file, uint64_t key);
};

}  // namespace ih
