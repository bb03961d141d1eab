#pragma once
// Each label's lines as last laid out, kept while the label shows: reading the colour markup and
// breaking the lines allocates, and nearly every label reads the same from one frame to the next.
// A label is laid out again when its text, colour, font, letter size or width changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Color.h"
#include "platform/ui/TextLayout.h"

namespace ih {

class Text;

struct LabelLayout {
    std::vector<TextLine> lines;
    float scale = 1.0f;  // a line fitted into its width is drawn this much smaller
};

class LabelCache {
public:
    // What else a layout depends on, as the renderer measures it.
    struct Measure {
        const void* font = nullptr;
        std::uint64_t font_generation = 0;  // the atlas's letters
        float size = 0.0f;
        float width = 0.0f;
        bool operator==(const Measure&) const = default;
    };

    // The layout kept for `text`; `fresh` is set when it is empty and must be laid out again.
    LabelLayout& layout(const Text& text, const Measure& measure, bool& fresh);
    // Forgets the labels not asked for since the last sweep: once a frame, so a label gone for
    // good (a customer's) does not stay.
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;  // the drawn start of it (see label_prefix), or its end (label_suffix)
        bool cut = false;  // the text went on beyond that
        Color color;
        Measure measure;
        bool used = false;
        LabelLayout layout;
    };
    std::unordered_map<const Text*, Entry> entries_;
};

}  // namespace ih
