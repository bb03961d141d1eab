/*
 * Keeps one laid-out entry per label, keyed by the label's address. A layout call marks its entry
 * used and either hands back the kept lines or empties them for the caller to fill. The sweep
 * drops unmarked entries and clears the marks of the others.
 */
#include "app/render/LabelCache.h"

#include <string_view>

#include "app/render/LabelText.h"
#include "platform/ui/Canvas.h"

namespace ih {

LabelLayout& LabelCache::layout(const Text& text, const Measure& measure, bool& fresh) {
    // Compared over the drawn start (or end) only: a name from an edited save may run to megabytes.
    std::string_view all = text.text;
    std::string_view shown = text.keep_end ? all.substr(label_suffix_start(all)) : all.substr(0, label_prefix_size(all));
    bool cut = shown.size() < all.size();
    Entry& e = entries_[&text];
    e.used = true;
    // An entry just made has no lines, so it counts as fresh even for an empty text.
    fresh = e.text != shown || e.cut != cut || !(e.color == text.color) || !(e.measure == measure) ||
            e.layout.lines.empty();
    if (fresh) {
        e.text.assign(shown);
        e.cut = cut;
        e.color = text.color;
        e.measure = measure;
        e.layout.lines.clear();
        e.layout.scale = 1.0f;
    }
    return e.layout;
}

void LabelCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace ih
