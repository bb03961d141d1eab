#pragma once
// What the renderer needs that no GL context makes: the font atlas (read back from its kept
// file or rasterised) and the surface patterns' pictures. Begun in the background before the
// window opens, they are made while SDL and the driver bring the window up (which mostly waits
// on the display server and the loading of the driver), and taken once the context is there.
// Where threads cannot start (the page), each is made when it is taken.
#include <filesystem>
#include <future>
#include <memory>

#include "app/render/Fonts.h"
#include "app/render/PatternTextures.h"

namespace ih {

class Log;

class RenderPreparation {
public:
    // `font_files`: where the atlas may be found ready (Fonts::build). `log` hears the fonts'
    // lines from the thread that builds them, so it must outlive that (take_fonts).
    RenderPreparation(const FontAtlasFiles& font_files, Log& log);

    // Each once; waits for it where it is still being made.
    std::unique_ptr<Fonts> take_fonts();
    PatternPictures take_patterns();

private:
    std::future<std::unique_ptr<Fonts>> fonts_;
    std::future<PatternPictures> patterns_;
};

}  // namespace ih
