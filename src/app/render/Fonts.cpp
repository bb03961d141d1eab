#include "app/render/Fonts.h"

#include <imgui.h>

#include "platform/log/Log.h"

namespace ih {

void Fonts::load(const std::filesystem::path& ttf, Log& log) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    static const ImWchar ranges[] = {
        0x0020, 0x00FF,  // Latin-1
        0x0100, 0x017F,  // Latin Extended-A
        0x2010, 0x2044,  // dashes, quotes, bullets, ellipsis
        0x20AC, 0x20AC,  // euro
        0x2190, 0x21FF,  // arrows (the keyboard's shift key)
        0x25A0, 0x25FF,  // geometric shapes (menu arrows)
        0x2713, 0x2717,  // check marks
        0,
    };
    std::error_code ec;
    if (std::filesystem::exists(ttf, ec)) {
        for (float size : {20.0f, 34.0f, 56.0f, 96.0f}) {
            ImFontConfig config;
            config.OversampleH = 2;
            config.OversampleV = 2;
            if (ImFont* f = atlas->AddFontFromFileTTF(ttf.c_str(), size, &config, ranges)) fonts_.push_back({size, f});
        }
    }
    if (fonts_.empty()) {
        log.error("Fonts: cannot read " + ttf.string() + " (install fonts-dejavu-core); using a plain built-in font");
        fonts_.push_back({13.0f, atlas->AddFontDefault()});
    }
    atlas->TexDesiredWidth = 2048;
}

ImFont* Fonts::pick(float pixels) const {
    for (auto& [size, font] : fonts_)
        if (size >= pixels) return font;
    return largest();
}

}  // namespace ih
