#include <imgui.h>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/Client.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/PointerMarker.h"
#include "app/desktop/StartupTimes.h"
#include "app/render/ViewMath.h"
#include "game/core/NextStepPointer.h"
#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/player/FirstPersonController.h"
#include "platform/ui/UiLayout.h"
#include "platform/visual/Camera.h"

namespace ih {

CameraView Client::camera_view(glm::ivec2 size) const {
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

void Client::draw() {
    uint64_t start = SDL_GetPerformanceCounter();
    if (!StartupTimes::finished()) {
        StartupTimes::carve("navmesh", navigation(engine_).bake_seconds());
        StartupTimes::mark("scene");
    }
    glm::ivec2 size = window_->drawable_size();
    ImDrawList& list = imgui_->begin(size, last_delta_);
    pictures_->prepare(engine_);
    gather_scene(engine_, items_, &walkers_);
    CameraView view = camera_view(size);
    const AdsService& ads = engine_.ads();
    bool full_screen_ad = ads.showing() != FullScreenAd::None;
    const SceneObject* next_step = nullptr;
    // Hidden while a panel, the keyboard or an advertisement is up, or a panel holds the game still
    // (the free-coins offer): the player's next step is then not in the world.
    if (settings_.next_step_pointer && mode_ != InputMode::Menu && mode_ != InputMode::Keyboard && !full_screen_ad &&
        engine_.ui().modal_panels() == 0 && engine_.time_scale() > 0.0f)
        next_step = next_step_target();
    next_items_.meshes.clear();
    if (next_step) gather_meshes(*next_step, next_items_);
    const std::vector<MeshItem>& next_meshes = next_items_.meshes;
    if (!next_meshes.empty()) {
        // Small enough for the function to hold without allocating.
        scene_->overlay = [this, &view](glm::ivec2 scene_size) {
            float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(real_seconds_ * 4.0));
            outline_->draw(next_items_.meshes, *scene_, view, scene_size, pulse);
        };
    }
    scene_->render(items_, view, size, imgui_->fonts(), imgui_->atlas());
    scene_->overlay = nullptr;

    std::optional<glm::vec2> hover;
    if (!captured_ && !touch_mode_ && (SDL_GetWindowFlags(window_->sdl()) & SDL_WINDOW_MOUSE_FOCUS)) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        hover = window_->to_pixels({static_cast<float>(x), static_cast<float>(y)});
    }
    if (next_step) draw_next_step_marker(list, size, view, *next_step, next_meshes);
    // Under the game's canvases: the HUD's corners were laid out for a phone, where the banner
    // is above the game's view, and the coin count must stay readable.
    if (ads.banner_visible()) draw_ad_banner(list, imgui_->fonts(), size, ads.banner_position());
    ui_->draw(engine_, list, size, menu_.is_open() || full_screen_ad ? std::nullopt : hover);

    HudState hud;
    hud.mouse_captured = captured_;
    // Nothing the player cannot use shows over an open panel.
    hud.touch_mode = touch_mode_ && !menu_.is_open() && !full_screen_ad && engine_.ui().modal_panels() == 0;
    hud.stick = touch_.stick();
    const FirstPersonController* player = engine_.find_component<FirstPersonController>();
    hud.can_walk = mode_ == InputMode::Play && player && player->is_active_and_enabled();
    hud.stick_radius = touch_.radius_pixels();
    hud.show_hint = !fixed_frames() && mode_ == InputMode::Play && !full_screen_ad && real_seconds_ < 12.0;
    hud.min_text_pixels = readable_text_pixels * std::max(1.0f, engine_.device().display_density);
    draw_hud(list, imgui_->fonts(), size, hud, menu_button_);
    if (full_screen_ad)
        draw_full_screen_ad(list, imgui_->fonts(), size, ads, menu_.is_open() ? std::nullopt : hover, real_seconds_);
    if (menu_.is_open()) menu_.draw(list, imgui_->fonts(), size, settings_, hover);
    imgui_->end();
    draw_seconds_ += (SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

const SceneObject* Client::next_step_target() {
    if (!next_step_.alive()) {
        // Looked for again now and then: a scene without a pointer costs no walk every frame.
        if (next_step_search_ >= 0.0 && real_seconds_ - next_step_search_ < 1.0) return nullptr;
        auto* found = engine_.find_component<NextStepPointer>();
        next_step_search_ = found ? -1.0 : real_seconds_;
        if (!found) return nullptr;
        next_step_ = found->ref();
    }
    const auto* pointer = static_cast<const NextStepPointer*>(next_step_.get());
    return pointer->Target.alive() ? pointer->Target.get() : nullptr;
}

void Client::draw_next_step_marker(ImDrawList& list, glm::ivec2 size, const CameraView& view, const SceneObject& target,
                                   const std::vector<MeshItem>& meshes) {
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
    draw_pointer_marker(list, place_marker(where, view.projection * view.view, size, margin, hud_boxes_), size,
                        static_cast<float>(real_seconds_));
}

void Client::draw_loading() {
    glm::ivec2 size = window_->drawable_size();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.09f, 0.11f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImDrawList& list = imgui_->begin(size, last_delta_);
    // The load runs in one go right after this picture, so the bar shows it under way.
    draw_loading_screen(list, imgui_->fonts(), size, 0.7f);
    imgui_->end();
    window_->swap();
}

}  // namespace ih
