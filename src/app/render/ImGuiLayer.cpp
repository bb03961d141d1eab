#include "app/render/ImGuiLayer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace ih {

namespace {

// The backend makes a four-channel copy of the atlas to upload (a conversion and four times the
// upload, most of a software renderer's start-up): it is shown a one-pixel atlas, and the real
// one goes up as one channel, read back as white with the coverage as alpha, as before.
// `create` is the backend's call that makes the font texture (and, at start, its shaders).
bool with_one_channel_atlas(bool (*create)()) {
#ifdef __EMSCRIPTEN__
    return create();  // WebGL has no texture swizzles: the page takes the four-channel copy
#endif
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* coverage = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
    unsigned int white = 0xffffffffu;
    atlas.TexPixelsRGBA32 = &white;
    atlas.TexWidth = atlas.TexHeight = 1;
    bool made = create();
    atlas.TexPixelsRGBA32 = nullptr;  // ours, never freed by the atlas
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    if (!made || !coverage) return made;
    GLint last_texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last_texture);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(atlas.TexID)));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last_texture));
    return true;
}

}  // namespace

struct ImGuiLayer::Parts {
    ImDrawData steady, moving;
    ImDrawList* steady_list = nullptr;
    ImDrawList* moving_list = nullptr;
};

ImGuiLayer::ImGuiLayer(SDL_Window* window, SDL_GLContext context, const char* glsl_version, std::unique_ptr<Fonts> fonts,
                       const std::function<void(const char*)>& on_phase)
    : fonts_(std::move(fonts)), parts_(std::make_unique<Parts>()) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext(&fonts_->atlas());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing may land in the working directory
    io.LogFilename = nullptr;
    // The game owns the cursor (relative mouse look); ImGui only draws.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init(glsl_version) ||
        !with_one_channel_atlas(ImGui_ImplOpenGL3_CreateDeviceObjects)) {
        ImGui::DestroyContext();
        throw std::runtime_error("cannot set up the 2D drawing layer");
    }
    // The texture holds the atlas now; the pixels in memory would only take room.
    io.Fonts->ClearTexData();
    if (on_phase) on_phase("shaders");
}

ImGuiLayer::~ImGuiLayer() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::process_event(const SDL_Event& event) {
    if (ImGui_ImplSDL2_ProcessEvent(&event)) stale_ = true;
}

bool ImGuiLayer::take_stale() { return std::exchange(stale_, false); }

ImDrawList& ImGuiLayer::begin(glm::ivec2 size, float delta_seconds) {
    // Scripts that labels showed last frame join the atlas now, between two frames.
    if (fonts_->add_requested_scripts()) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        with_one_channel_atlas(ImGui_ImplOpenGL3_CreateFontsTexture);
        ImGui::GetIO().Fonts->ClearTexData();
        stale_ = true;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Everything is laid out in drawable pixels, so high-DPI screens need no second scale.
    io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = delta_seconds > 0.0f ? delta_seconds : 1.0f / 60.0f;
    ImGui::NewFrame();
    parts_->steady_list = ImGui::GetForegroundDrawList();
    parts_->moving_list = ImGui::GetBackgroundDrawList();
    return *parts_->steady_list;
}

ImDrawList& ImGuiLayer::moving() { return *parts_->moving_list; }

ImGuiLayer::Drawing ImGuiLayer::end() {
    ImGui::Render();
    // Dear ImGui hands out only the lists that draw something; each part gets its own.
    const ImDrawData& all = *ImGui::GetDrawData();
    for (auto [part, list] : {std::pair{&parts_->steady, &parts_->steady_list}, std::pair{&parts_->moving, &parts_->moving_list}}) {
        *part = all;
        part->CmdListsCount = 0;
        part->TotalVtxCount = part->TotalIdxCount = 0;
        for (int i = 0; i < all.CmdListsCount; ++i) {
            if (all.CmdLists[i] != *list) continue;
            part->CmdLists = list;
            part->CmdListsCount = 1;
            part->TotalVtxCount = (*list)->VtxBuffer.Size;
            part->TotalIdxCount = (*list)->IdxBuffer.Size;
        }
    }
    return {parts_->steady, parts_->moving};
}

void ImGuiLayer::draw(const ImDrawData& data) {
    if (data.CmdListsCount > 0) ImGui_ImplOpenGL3_RenderDrawData(const_cast<ImDrawData*>(&data));
}

GLuint ImGuiLayer::atlas() const {
    return static_cast<GLuint>(reinterpret_cast<intptr_t>(ImGui::GetIO().Fonts->TexID));
}

}  // namespace ih
