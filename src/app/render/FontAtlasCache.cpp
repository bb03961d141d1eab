/*
 * Turns a font atlas into one flat byte payload and back, so that a start with unchanged fonts can
 * skip rasterising. key() hashes the inputs of a build; save() writes the size, rectangles, fonts
 * with their glyphs, and last the pixels, and load() has to read the same fields in the same
 * order. load() parses and checks the whole payload in local copies first, and only then fills the
 * atlas and runs ImGui's own setup and finish steps around the stored data.
 */
#include "app/render/FontAtlasCache.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/cache/CacheFile.h"

namespace ih {

namespace {

constexpr char magic[8] = {'I', 'H', 'F', 'O', 'N', 'T', 'S', '1'};

// Each byte is mixed in before the multiply, so the order of bytes counts. Values run together
// without separators: changing the order of the value() calls changes the key.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, std::size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        // Hashes the object's raw bytes, so T has to be a plain type without padding or pointers,
        // or equal values could give different keys.
        bytes(&v, sizeof v);
    }
};

class Writer {
public:
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void bytes(const void* data, std::size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        out.insert(out.end(), p, p + size);
    }
    std::vector<unsigned char> out;
};

class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : p_(data), end_(data + size) {}
    template <class T>
    bool value(T& v) {
        return bytes(&v, sizeof v);
    }
    bool bytes(void* to, std::size_t size) {
        // Compares with what is left before moving, so a failed read consumes nothing and p_ never
        // passes end_.
        if (static_cast<std::size_t>(end_ - p_) < size) return false;
        std::memcpy(to, p_, size);
        p_ += size;
        return true;
    }
    bool done() const { return p_ == end_; }

private:
    const unsigned char* p_;
    const unsigned char* end_;
};

// Texture coordinates must also lie within 0 to 1, or the glyph would sample outside the atlas;
// positions and advance need only be finite.
bool finite(const ImFontGlyph& g) {
    for (float f : {g.AdvanceX, g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1})
        if (!std::isfinite(f)) return false;
    return g.U0 >= 0.0f && g.V0 >= 0.0f && g.U1 <= 1.0f && g.V1 <= 1.0f;
}

// Fonts are named by their place in the atlas because their addresses differ from run to run; -1
// means the font is not there.
int font_index(const ImFontAtlas& atlas, const ImFont* font) {
    for (int i = 0; i < atlas.Fonts.Size; ++i)
        if (atlas.Fonts[i] == font) return i;
    return -1;
}

}  // namespace

uint64_t FontAtlasCache::key(const ImFontAtlas& atlas) {
    Hash h;
    h.value(IMGUI_VERSION_NUM);
    h.value(static_cast<uint64_t>(sizeof(ImFontGlyph)));  // as 64 bits on the page's 32-bit wasm too
    h.value(atlas.Flags);
    h.value(atlas.TexDesiredWidth);
    h.value(atlas.TexGlyphPadding);
    const void* hashed_data = nullptr;
    for (const ImFontConfig& c : atlas.ConfigData) {
        // Neighbouring configs often share one font file: four sizes made from the same buffer
        // hash its bytes once, not four times. Only the previous pointer is compared, so configs
        // in the order A, B, A hash A twice, which still gives a repeatable key.
        if (c.FontData != hashed_data) {
            h.value(c.FontDataSize);
            h.bytes(c.FontData, static_cast<std::size_t>(c.FontDataSize));
            hashed_data = c.FontData;
        }
        h.value(c.FontNo);
        h.value(c.SizePixels);
        h.value(c.OversampleH);
        h.value(c.OversampleV);
        h.value(c.PixelSnapH);
        h.value(c.GlyphExtraSpacing);
        h.value(c.GlyphOffset);
        h.value(c.GlyphMinAdvanceX);
        h.value(c.GlyphMaxAdvanceX);
        h.value(c.MergeMode);
        h.value(c.FontBuilderFlags);
        h.value(c.RasterizerMultiply);
        h.value(c.EllipsisChar);
        h.value(font_index(atlas, c.DstFont));
        for (const ImWchar* r = c.GlyphRanges; r && *r; ++r) h.value(*r);
        // Closes the range list, so its end cannot run into the next config's fields; a null list
        // hashes as this zero alone.
        h.value(ImWchar(0));
    }
    return h.h;
}

bool FontAtlasCache::load(ImFontAtlas& atlas, const std::filesystem::path& file, uint64_t want, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    CacheRead cached = read_cache_file(file, magic, want);
    switch (cached.check) {
        case CacheCheck::ok: break;
        case CacheCheck::missing: return fail("none kept");
        case CacheCheck::wrong_size: return fail("damaged (wrong size)");
        case CacheCheck::unreadable: return fail("unreadable");
        case CacheCheck::other_kind: return fail("damaged (not a font atlas)");
        case CacheCheck::other_key: return fail("made for other fonts");
        case CacheCheck::cut_short: return fail("damaged (cut short)");
        case CacheCheck::altered: return fail("damaged (checksum)");
    }

    // The rectangles the atlas reserves for itself (white pixel, lines) are packed with the
    // glyphs: the kept ones must be these.
    ImFontAtlasBuildInit(&atlas);
    Reader r(cached.payload.data(), cached.payload.size());
    int32_t width = 0, height = 0, rects = 0, fonts = 0;
    // Bounds the pixel buffer allocated below to 16384 x 16384 bytes (256 MiB) and keeps zero out
    // of the divisions for TexUvScale.
    if (!r.value(width) || !r.value(height) || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("damaged (size)");
    if (!r.value(rects) || rects != atlas.CustomRects.Size) return fail("damaged (rectangles)");
    std::vector<ImFontAtlasCustomRect> kept(static_cast<std::size_t>(rects));
    for (int i = 0; i < rects; ++i) {
        uint16_t w, h, x, y;
        if (!r.value(w) || !r.value(h) || !r.value(x) || !r.value(y)) return fail("damaged (rectangles)");
        const ImFontAtlasCustomRect& own = atlas.CustomRects[i];
        // The sums are done in int, so they cannot wrap at 16 bits: x = 65535 with w = 1 gives
        // 65536 and is refused.
        if (w != own.Width || h != own.Height || x + w > width || y + h > height) return fail("damaged (rectangles)");
        // Only the position comes from the file; the other fields stay those of the atlas's own
        // rectangle.
        kept[static_cast<std::size_t>(i)] = own;
        kept[static_cast<std::size_t>(i)].X = x;
        kept[static_cast<std::size_t>(i)].Y = y;
    }
    if (!r.value(fonts) || fonts != atlas.Fonts.Size) return fail("damaged (fonts)");
    struct Font {
        float ascent = 0, descent = 0;
        std::vector<ImFontGlyph> glyphs;
    };
    std::vector<Font> kept_fonts(static_cast<std::size_t>(fonts));
    for (Font& f : kept_fonts) {
        int32_t count = 0;
        // The count is limited to 131072 before resize(), so a bad number cannot ask for a huge
        // allocation.
        if (!r.value(f.ascent) || !r.value(f.descent) || !r.value(count) || count < 0 || count > 0x20000)
            return fail("damaged (glyphs)");
        f.glyphs.resize(static_cast<std::size_t>(count));
        if (!r.bytes(f.glyphs.data(), f.glyphs.size() * sizeof(ImFontGlyph))) return fail("damaged (glyphs)");
        for (const ImFontGlyph& g : f.glyphs)
            if (!finite(g)) return fail("damaged (glyphs)");
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Bytes left over after the pixels also mean that the layout does not match.
    if (!r.bytes(pixels.data(), pixels.size()) || !r.done()) return fail("damaged (pixels)");
    // The last check before the atlas is changed: the setup loop below uses this index without
    // testing it again.
    for (const ImFontConfig& c : atlas.ConfigData)
        if (font_index(atlas, c.DstFont) < 0) return fail("fonts changed");

    atlas.ClearTexData();
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    atlas.TexUvScale = ImVec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    // The atlas frees its pixels with ImGui's allocator, so they have to come from it too.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(pixels.size()));
    std::memcpy(atlas.TexPixelsAlpha8, pixels.data(), pixels.size());
    for (int i = 0; i < rects; ++i) atlas.CustomRects[i] = kept[static_cast<std::size_t>(i)];
    // Merged configs share a DstFont with the config they extend, so they look up the same ascent
    // and descent.
    for (ImFontConfig& c : atlas.ConfigData) {
        const Font& f = kept_fonts[static_cast<std::size_t>(font_index(atlas, c.DstFont))];
        ImFontAtlasBuildSetupFont(&atlas, c.DstFont, &c, f.ascent, f.descent);
    }
    // Glyphs go in after the setup loop, because setting up a font that is not merged clears its
    // glyphs.
    for (int i = 0; i < fonts; ++i) {
        ImFont* font = atlas.Fonts[i];
        const Font& f = kept_fonts[static_cast<std::size_t>(i)];
        font->Glyphs.resize(static_cast<int>(f.glyphs.size()));
        if (!f.glyphs.empty()) std::memcpy(font->Glyphs.Data, f.glyphs.data(), f.glyphs.size() * sizeof(ImFontGlyph));
        font->DirtyLookupTables = true;
    }
    // Needs the pixels, rectangle positions and glyphs in place: it draws the reserved white pixel
    // and lines into the texture and builds the lookup tables marked dirty above.
    ImFontAtlasBuildFinish(&atlas);
    atlas.TexReady = true;
    return true;
}

bool FontAtlasCache::save(const ImFontAtlas& atlas, const std::filesystem::path& file, uint64_t key) {
    // Only the one-byte coverage pixels are stored, so this has to run after the build and before
    // ClearTexData() drops them.
    if (!atlas.TexPixelsAlpha8 || atlas.TexWidth <= 0 || atlas.TexHeight <= 0) return false;
    Writer w;
    w.value(static_cast<int32_t>(atlas.TexWidth));
    w.value(static_cast<int32_t>(atlas.TexHeight));
    w.value(static_cast<int32_t>(atlas.CustomRects.Size));
    for (const ImFontAtlasCustomRect& rect : atlas.CustomRects) {
        w.value(static_cast<uint16_t>(rect.Width));
        w.value(static_cast<uint16_t>(rect.Height));
        w.value(static_cast<uint16_t>(rect.X));
        w.value(static_cast<uint16_t>(rect.Y));
    }
    w.value(static_cast<int32_t>(atlas.Fonts.Size));
    for (const ImFont* font : atlas.Fonts) {
        w.value(font->Ascent);
        w.value(font->Descent);
        w.value(static_cast<int32_t>(font->Glyphs.Size));
        // Glyphs are stored as raw structs; the struct's size and the library version in the key
        // keep a differing layout from matching.
        w.bytes(font->Glyphs.Data, static_cast<std::size_t>(font->Glyphs.Size) * sizeof(ImFontGlyph));
    }
    w.bytes(atlas.TexPixelsAlpha8, static_cast<std::size_t>(atlas.TexWidth) * static_cast<std::size_t>(atlas.TexHeight));
    return write_cache_file(file, magic, key, w.out.data(), w.out.size());
}

}  // namespace ih
