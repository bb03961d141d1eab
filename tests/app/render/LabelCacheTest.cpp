// A label's kept layout: laid out again on any change to what it draws, and only then.
#include <gtest/gtest.h>

#include <functional>

#include "app/render/LabelCache.h"
#include "platform/ui/Canvas.h"

namespace ih {
namespace {

// Asks for the label's layout and fills it as a renderer does when told it is fresh.
bool laid_out_again(LabelCache& cache, const Text& label, const LabelCache::Measure& m) {
    // A change is noticed here solely through this flag, so it starts false and is true on return
    // just when the cache asks for a new layout.
    bool fresh = false;
    LabelLayout& layout = cache.layout(label, m, fresh);
    // The line is written through the returned reference, so a fresh layout is filled in place, as
    // the renderer would fill it.
    if (fresh) layout.lines.push_back({{{label.text, label.color}}, 1.0f});
    return fresh;
}

TEST(LabelCache, ALabelIsLaidOutAgainWhenWhatItDrawsChanges) {
    // With 300 letters, index 3 lies inside the 256 that a label draws and an appended "x" at
    // index 300 lies outside, so the first must count as a change and the second must not. Cutting
    // to exactly 256 is a change too, as the ellipsis goes.
    const std::string long_name(300, 'a');  // longer than a label draws
    const LabelCache::Measure base{nullptr, 1, 24.0f, 300.0f};
    struct Case {
        const char* what;
        std::function<void(Text&, LabelCache::Measure&)> change;
        bool fresh;
    };
    const Case cases[] = {
        {"nothing", [](Text&, LabelCache::Measure&) {}, false},
        {"its text", [](Text& t, LabelCache::Measure&) { t.text[3] = 'b'; }, true},
        {"its colour", [](Text& t, LabelCache::Measure&) { t.color = {1, 0, 0, 1}; }, true},
        {"its box's width", [](Text&, LabelCache::Measure& m) { m.width = 200.0f; }, true},
        {"its letter size", [](Text&, LabelCache::Measure& m) { m.size = 30.0f; }, true},
        {"the atlas's letters", [](Text&, LabelCache::Measure& m) { m.font_generation = 2; }, true},
        {"its text beyond what a label draws", [](Text& t, LabelCache::Measure&) { t.text += "x"; }, false},
        {"its text cut short", [](Text& t, LabelCache::Measure&) { t.text.resize(256); }, true},
    };
    for (const Case& c : cases) {
        // A new cache and label for each case keep one case's change out of the next.
        LabelCache cache;
        Text label;
        label.text = long_name;
        LabelCache::Measure m = base;
        ASSERT_TRUE(laid_out_again(cache, label, m));
        c.change(label, m);
        EXPECT_EQ(laid_out_again(cache, label, m), c.fresh) << c.what;
        // Nothing changed since the last ask, so this shows that the new layout was kept under the
        // changed inputs.
        EXPECT_FALSE(laid_out_again(cache, label, m)) << "asked again after " << c.what;
    }
}

TEST(LabelCache, ALabelNotDrawnInAFrameIsForgotten) {
    LabelCache cache;
    Text shown, gone;
    shown.text = "TASKS";
    gone.text = "Customer 12";
    const LabelCache::Measure m{nullptr, 1, 24.0f, 300.0f};
    laid_out_again(cache, shown, m);
    laid_out_again(cache, gone, m);
    // "shown" is asked for before both sweeps and "gone" just before the first, so after the
    // second sweep one label remains.
    cache.sweep();
    EXPECT_FALSE(laid_out_again(cache, shown, m));
    cache.sweep();
    EXPECT_EQ(cache.size(), 1u);
    // The size alone would not tell which label stayed; this shows it is "shown".
    EXPECT_FALSE(laid_out_again(cache, shown, m));
}

}  // namespace
}  // namespace ih
