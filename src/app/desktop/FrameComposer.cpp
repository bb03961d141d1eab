#include "app/desktop/FrameComposer.h"

#include <imgui.h>

#include "app/desktop/Overlays.h"
#include "app/desktop/PointerMarker.h"
#include "app/desktop/Settings.h"
#include "app/desktop/SettingsMenu.h"
#include "app/desktop/StartupTimes.h"
#include "app/desktop/Window.h"
#include "app/render/Compositor.h"
#include "app/render/FramebufferCheck.h"
#include "app/render/ImGuiLayer.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/PictureCache.h"
#include "app/render/ProgramBinaryCache.h"
#include "app/render/RenderPreparation.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiRenderer.h"
#include "app/render/UiTarget.h"
#include "app/render/ViewMath.h"
#include "game/core/NextStepPointer.h"
#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/player/FirstPersonController.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/WorldLabel.h"
#include "platform/visual/Camera.h"

namespace ih {

std::unique_ptr<RenderPreparation> FrameComposer::prepare(Engine& engine) {
    const std::filesystem::path& cache = engine.config().cache_dir;
    return std::make_unique<RenderPreparation>(
        FontAtlasFiles{engine.config().prebuilt_dir() / "font-atlas.bin", cache.empty() ? std::filesystem::path() : cache / "font-atlas.bin"},
        engine.log());
}

FrameComposer::FrameComposer(Window& window, Engine& engine, const RenderQuality& quality, const OverlayState& overlays,
                             RenderPreparation& prepared)
    : window_(window), engine_(engine), overlays_(overlays) {
    const std::filesystem::path& cache = engine.config().cache_dir;
    programs_ = std::make_unique<ProgramBinaryCache>(cache.empty() ? std::filesystem::path() : cache / "programs");
    ProgramBinaryCache::set_current(programs_.get());
    std::unique_ptr<Fonts> fonts = prepared.take_fonts();
    StartupTimes::mark("fonts");
    imgui_ = std::make_unique<ImGuiLayer>(window.sdl(), window.context(), window.glsl_version(), std::move(fonts),
                                          [](const char* phase) { StartupTimes::mark(phase); });
    scene_ = std::make_unique<SceneRenderer>(window.dialect(), quality, prepared.take_patterns());
    outline_ = std::make_unique<OutlineRenderer>(window.dialect());
    ui_ = std::make_unique<UiRenderer>(imgui_->fonts());
    ui_target_ = std::make_unique<UiTarget>();
    compositor_ = std::make_unique<Compositor>(window.dialect());
    pictures_ = std::make_unique<PictureCache>(*scene_, imgui_->fonts());
    // Asked mid-frame, whether the UI's picture, the scaled view or a shop picture can be drawn
    // into would wait for everything drawn before it.
    FramebufferCheck::ask_early(GL_RGBA8, 0);
    FramebufferCheck::ask_early(GL_RGBA8, GL_DEPTH_COMPONENT24);
    ui_->pictures = [this](const SceneObject& obj) -> void* {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(pictures_->picture(obj)));
    };
}

FrameComposer::~FrameComposer() { ProgramBinaryCache::set_current(nullptr); }

void FrameComposer::process_event(const SDL_Event& event) { imgui_->process_event(event); }

const RenderQuality& FrameComposer::quality() const { return scene_->quality(); }

void FrameComposer::set_quality(const RenderQuality& quality) { scene_->set_quality(quality); }

double FrameComposer::take_draw_seconds() { return std::exchange(draw_seconds_, 0.0); }

bool FrameComposer::take_loading_drawn() { return std::exchange(loading_drawn_, false); }

bool FrameComposer::take_ui_redrawn() { return std::exchange(ui_redraws_seen_, ui_target_->redraws()) != ui_target_->redraws(); }

CameraView FrameComposer::camera_view(glm::ivec2 size) const {
    CameraView view;
    float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    glm::mat4 world;
    float fov = 60.0f, near_plane = 0.1f, far_plane = 500.0f;
    if (Camera* cam = engine_.active_camera()) {
        const Transform& t = cam->object().transform();
        world = t.world_matrix();
        fov = cam->vertical_fov(size.x, size.y);
        near_plane = std::max(0.001f, cam->near_plane);
        far_plane = std::max(near_plane * 2.0f, cam->far_plane);
    } else {
        // No camera in the scene: stand at head height looking along +Z, so there is a sky.
        world = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.7f, -6.0f));
    }
    view.view = view_matrix(world);
    view.projection = projection_matrix(fov, aspect, near_plane, far_plane);
    view.position = glm::vec3(world[3]);
    view.right = glm::normalize(glm::vec3(world[0]));
    view.up = glm::normalize(glm::vec3(world[1]));
    return view;
}

void FrameComposer::draw() {
    uint64_t start = SDL_GetPerformanceCounter();
    if (!StartupTimes::finished()) {
        StartupTimes::carve("navmesh", navigation(engine_).bake_seconds());
        StartupTimes::mark("scene");
    }
    const OverlayState& o = overlays_;
    glm::ivec2 size = window_.drawable_size();
    ImDrawList& list = imgui_->begin(size, o.delta);
    pictures_->prepare(engine_);
    gather_scene(engine_, items_, &walkers_);
    hide_labels_under_the_ui(size);
    CameraView view = camera_view(size);
    const SceneObject* next_step = nullptr;
    // Hidden while a panel, the keyboard or an advertisement is up, or a panel holds the game still
    // (the free-coins offer): the player's next step is then not in the world.
    if (o.settings->next_step_pointer && o.mode != InputMode::Menu && o.mode != InputMode::Keyboard &&
        engine_.ads().showing() == FullScreenAd::None && engine_.ui().modal_panels() == 0 && engine_.time_scale() > 0.0f)
        next_step = next_step_target();
    next_items_.meshes.clear();
    if (next_step) gather_meshes(*next_step, next_items_);
    // The marker bobs every frame: it is drawn anew each frame, apart from the UI's kept picture.
    if (next_step) draw_next_step_marker(imgui_->moving(), size, view, *next_step, next_items_.meshes);
    draw_ui(list, size);
    ImGuiLayer::Drawing ui = imgui_->end();

    // The frame's picture: the view, unless an opaque panel hides it, and the UI's kept picture
    // over it; a view with fewer pixels than the window is stretched in the same pass.
    bool stale = imgui_->take_stale();
    stale = pictures_->take_changed() || stale;
    bool kept = ui_target_->update(ui.steady, stale);
    bool hidden = kept && ui_target_->opaque();
    GLuint scene = 0;  // stays 0 where the view is drawn straight into the window
    if (!hidden) {
        if (!next_items_.meshes.empty()) {
            // Small enough for the function to hold without allocating.
            scene_->overlay = [this, &view](glm::ivec2 scene_size) {
                float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(overlays_.real_seconds * 4.0));
                outline_->draw(next_items_.meshes, *scene_, view, scene_size, pulse);
            };
        }
        scene = scene_->render_view(items_, view, size, imgui_->fonts(), imgui_->atlas());
        scene_->overlay = nullptr;
    }
    GLuint picture = kept && !ui_target_->empty() ? ui_target_->texture() : 0;
    if (scene || hidden) compositor_->draw(scene, picture, size);
    else if (picture) compositor_->lay_over(picture, ui_target_->boxes(), ui_target_->redraws(), size);
    if (!kept) ImGuiLayer::draw(ui.steady);
    ImGuiLayer::draw(ui.moving);
    draw_seconds_ += (SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The HUD, the panels and the front end's overlays, in the order they lie over each other.
void FrameComposer::draw_ui(ImDrawList& list, glm::ivec2 size) {
    const OverlayState& o = overlays_;
    const Settings& settings = *o.settings;
    const SettingsMenu& menu = *o.menu;
    const AdsService& ads = engine_.ads();
    bool full_screen_ad = ads.showing() != FullScreenAd::None;
    // Under the game's canvases: the HUD's corners were laid out for a phone, where the banner
    // is above the game's view, and the coin count must stay readable.
    if (ads.banner_visible()) draw_ad_banner(list, imgui_->fonts(), size, ads.banner_position());
    ui_->draw(engine_, list, size, menu.is_open() || full_screen_ad ? std::nullopt : o.hover);

    HudState hud;
    hud.mouse_captured = o.captured;
    // Nothing the player cannot use shows over an open panel.
    hud.touch_mode = o.touch_mode && !menu.is_open() && !full_screen_ad && engine_.ui().modal_panels() == 0;
    hud.stick = o.stick;
    const FirstPersonController* player = engine_.find_component<FirstPersonController>();
    hud.can_walk = o.mode == InputMode::Play && player && player->is_active_and_enabled();
    hud.stick_radius = o.stick_radius;
    // The hint shows for its first 12 seconds on screen.
    if (o.hints && o.mode == InputMode::Play && !full_screen_ad && hint_seconds_ < 12.0) {
        hud.hint = control_hint(o.touch_mode, o.captured, hud.can_walk);
        if (hud.hint) hint_seconds_ += o.delta;
    }
    hud.min_text_pixels = readable_text_pixels * std::max(1.0f, engine_.device().display_density);
    draw_hud(list, imgui_->fonts(), size, hud, o.menu_button);
    if (full_screen_ad)
        draw_full_screen_ad(list, imgui_->fonts(), size, ads, menu.is_open() ? std::nullopt : o.hover, o.real_seconds,
                            engine_.device().display_density);
    if (menu.is_open()) menu.draw(list, imgui_->fonts(), size, settings, o.hover);
    for (std::string& text : engine_.notices().take_new()) notices_.push_back({std::move(text), o.real_seconds + 15.0});
    std::erase_if(notices_, [&o](const ShownNotice& n) { return n.until < o.real_seconds; });
    if (!notices_.empty()) {
        std::vector<std::string> lines;
        for (const ShownNotice& n : notices_) lines.push_back(n.text);
        draw_notices(list, imgui_->fonts(), size, lines);
    }
}

// The HUD wins: a label floating in the world that would lie over a box of the UI is not drawn.
void FrameComposer::hide_labels_under_the_ui(glm::ivec2 size) {
    const Camera* camera = engine_.active_camera();
    if (!camera || !overlays_.hud_boxes) return;
    ui_boxes_.clear();
    for (const ScreenBox& b : *overlays_.hud_boxes) ui_boxes_.push_back({b.min, b.max});
    auto under_the_ui = [&](const WorldTextItem& item) {
        if (!floats(item.text->object())) return false;
        std::optional<UiBox> box = world_label_box(item.text->object(), *item.text, *camera, size.x, size.y);
        return box && !clear_of(*box, ui_boxes_);
    };
    std::erase_if(items_.texts, under_the_ui);
}

const SceneObject* FrameComposer::next_step_target() {
    double now = overlays_.real_seconds;
    if (!next_step_.alive()) {
        // Looked for again now and then: a scene without a pointer costs no walk every frame.
        if (next_step_search_ >= 0.0 && now - next_step_search_ < 1.0) return nullptr;
        auto* found = engine_.find_component<NextStepPointer>();
        next_step_search_ = found ? -1.0 : now;
        if (!found) return nullptr;
        next_step_ = found->ref();
    }
    const auto* pointer = static_cast<const NextStepPointer*>(next_step_.get());
    return pointer->Target.alive() ? pointer->Target.get() : nullptr;
}

void FrameComposer::draw_next_step_marker(ImDrawList& list, glm::ivec2 size, const CameraView& view,
                                          const SceneObject& target, const std::vector<MeshItem>& meshes) {
    glm::vec3 centre = target.transform().position();
    MarkerTarget where{centre, centre + glm::vec3(0.0f, 1.0f, 0.0f), centre};
    if (!meshes.empty()) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const MeshItem& m : meshes) lo = glm::min(lo, m.bounds_min), hi = glm::max(hi, m.bounds_max);
        where.centre = 0.5f * (lo + hi);
        where.above = {where.centre.x, hi.y + 0.3f, where.centre.z};
        where.below = {where.centre.x, lo.y - 0.3f, where.centre.z};
    }
    float margin = 70.0f * std::min(size.x, size.y) / 1080.0f;
    draw_pointer_marker(list, place_marker(where, view.projection * view.view, size, margin, *overlays_.hud_boxes), size,
                        static_cast<float>(overlays_.real_seconds));
}

void FrameComposer::draw_loading() {
    glm::ivec2 size = window_.drawable_size();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.09f, 0.11f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImDrawList& list = imgui_->begin(size, overlays_.delta);
    // The load runs in one go right after this picture, so the bar shows it under way.
    draw_loading_screen(list, imgui_->fonts(), size, 0.7f);
    ImGuiLayer::draw(imgui_->end().steady);
    loading_drawn_ = true;
}

}  // namespace ih
