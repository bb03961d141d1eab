#include "app/render/Fonts.h"

#include <imgui.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "app/render/FontAtlasCache.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "platform/ui/TextLayout.h"

#ifndef IRONHOUSE_FONT
#define IRONHOUSE_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace ih {

namespace {

// What the game's own texts use; the rest of the font comes when a label needs it.
const ImWchar first_ranges[] = {
    0x0020, 0x00FF,  // Latin-1
    0x0100, 0x017F,  // Latin Extended-A
    0x2010, 0x2044,  // dashes, quotes, bullets, ellipsis
    0x20AC, 0x20AC,  // euro
    0x2190, 0x21FF,  // arrows (the keyboard's shift key)
    0x25A0, 0x25FF,  // geometric shapes (menu arrows, the missing-glyph box)
    0x2713, 0x2717,  // check marks
    0,
};

const float sizes[] = {20.0f, 34.0f, 56.0f, 96.0f};

}  // namespace

std::unique_ptr<Fonts> Fonts::built(const FontAtlasFiles& files, Log& log) {
    auto fonts = std::make_unique<Fonts>();
    fonts->load(IRONHOUSE_FONT, log);
    fonts->build(files, log);
    return fonts;
}

Fonts::Fonts() : atlas_(std::make_unique<ImFontAtlas>()) {}
Fonts::~Fonts() = default;

void Fonts::load(const std::filesystem::path& ttf, Log& log) {
    std::ifstream in(ttf, std::ios::binary);
    ttf_data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto info = std::make_unique<stbtt_fontinfo>();
    int offset = ttf_data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(ttf_data_.data(), 0);
    if (offset >= 0 && stbtt_InitFont(info.get(), ttf_data_.data(), offset)) info_ = std::move(info);
    else ttf_data_.clear();
    add_fonts();
    if (!info_) log.error("Fonts: cannot read " + ttf.string() + " (install fonts-dejavu-core); using a plain built-in font");
}

void Fonts::add_fonts() {
    ImFontAtlas* atlas = atlas_.get();
    fonts_.clear();
    extra_ranges_.clear();
    for (unsigned block : blocks_) {
        extra_ranges_.push_back(static_cast<ImWchar>(block == 0 ? 0x20 : block << 7));
        extra_ranges_.push_back(static_cast<ImWchar>((block << 7) + 127));
    }
    extra_ranges_.push_back(0);
    if (info_) {
        for (float size : sizes) {
            ImFontConfig config;
            config.FontDataOwnedByAtlas = false;
            // Sideways oversampling places small letters between pixels; large ones and the
            // vertical axis (text sits on whole pixels) gain nothing from it but atlas size.
            config.OversampleH = size < 50.0f ? 2 : 1;
            config.OversampleV = 1;
            ImFont* f = atlas->AddFontFromMemoryTTF(ttf_data_.data(), static_cast<int>(ttf_data_.size()), size, &config,
                                                    first_ranges);
            if (!f) continue;
            if (!blocks_.empty()) {
                // Other scripts at plain sampling: they are rarer and keep the atlas small.
                ImFontConfig merge;
                merge.FontDataOwnedByAtlas = false;
                merge.MergeMode = true;
                merge.OversampleH = 1;
                merge.OversampleV = 1;
                atlas->AddFontFromMemoryTTF(ttf_data_.data(), static_cast<int>(ttf_data_.size()), size, &merge,
                                            extra_ranges_.data());
            }
            fonts_.push_back({size, f});
        }
    }
    if (fonts_.empty()) fonts_.push_back({13.0f, atlas->AddFontDefault()});
    atlas->TexDesiredWidth = 2048;
    // Letters are drawn down to 0.6 of a baked size: a wider gap than the default pixel keeps a
    // neighbour's edge from showing as a speck under a letter.
    atlas->TexGlyphPadding = 2;
    atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
}

void Fonts::build(const FontAtlasFiles& files, Log& log) {
    ImFontAtlas* atlas = atlas_.get();
    if (!info_ || (files.prebuilt.empty() && files.kept.empty())) {
        atlas->Build();
        return;
    }
    uint64_t key = FontAtlasCache::key(*atlas);
    std::string why_not_prebuilt, why_not_kept;
    if (!files.prebuilt.empty() && FontAtlasCache::load(*atlas, files.prebuilt, key, &why_not_prebuilt)) return;
    if (!files.kept.empty() && FontAtlasCache::load(*atlas, files.kept, key, &why_not_kept)) return;
    atlas->Build();
    if (files.kept.empty()) return;
    bool saved = FontAtlasCache::save(*atlas, files.kept, key);
    std::string prebuilt = files.prebuilt.empty() ? "" : "the prebuilt one was " + why_not_prebuilt + ", ";
    log.info("Fonts rasterised (" + prebuilt + "the kept atlas was " + why_not_kept + ")" +
             (saved ? "; kept in " + files.kept.string() : "; could not keep them in " + files.kept.string()));
}

bool Fonts::font_has(unsigned code_point) const {
    return info_ && stbtt_FindGlyphIndex(info_.get(), static_cast<int>(code_point)) != 0;
}

std::string Fonts::drawable(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    const ImFont* font = largest();
    for (size_t i = 0; i < text.size();) {
        unsigned cp = next_code_point(text, i);
        bool control = (cp < 0x20 && cp != '\n') || cp == 0x7F;
        // The atlas holds 16-bit code points only: beyond them every character is a box.
        bool drawn = cp == '\n' || (!control && cp <= 0xFFFF && font->FindGlyphNoFallback(static_cast<ImWchar>(cp)));
        if (drawn) {
            append_utf8(out, cp);
            continue;
        }
        if (!control && cp <= 0xFFFF && !blocks_.count(cp >> 7) && blocks_.size() + requested_.size() < max_extra_blocks &&
            font_has(cp))
            requested_.insert(cp >> 7);
        out += missing_glyph;
    }
    return out;
}

bool Fonts::add_requested_scripts() {
    if (requested_.empty()) return false;
    for (unsigned block : requested_)
        if (blocks_.size() < max_extra_blocks) blocks_.insert(block);
    requested_.clear();
    atlas_->Clear();
    add_fonts();
    ++generation_;
    return true;
}

ImFont* Fonts::pick(float pixels) const {
    for (auto& [size, font] : fonts_)
        if (size >= pixels) return font;
    return largest();
}

}  // namespace ih
