#include "app/render/RenderPreparation.h"

#include "platform/Threads.h"

namespace ih {

namespace {

constexpr int pattern_size = 256;  // texels a side; a surface repeats it over its metres

}  // namespace

RenderPreparation::RenderPreparation(const FontAtlasFiles& font_files, Log& log) {
    fonts_ = in_background([font_files, &log] { return Fonts::built(font_files, log); });
    patterns_ = in_background([] { return draw_pattern_pictures(pattern_size); });
}

std::unique_ptr<Fonts> RenderPreparation::take_fonts() { return fonts_.get(); }

PatternPictures RenderPreparation::take_patterns() { return patterns_.get(); }

}  // namespace ih
