#pragma once
// One picture a frame: the 3D scene with the next step's outline, the scene's UI, then the
// front end's own overlays (the advertisements, the HUD and touch controls, the next-step
// marker, the settings menu), drawn with the renderer and Dear ImGui into the open surface.
// What the overlays show comes from the front end's input (OverlayState), filled in before
// the engine's frame calls draw().
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/InputMode.h"
#include "app/desktop/TouchControls.h"
#include "app/render/FigurePoses.h"
#include "app/render/SceneGather.h"
#include "app/render/Shader.h"
#include "platform/ui/UiLayout.h"
#include "platform/scene/Handle.h"

struct ImDrawList;

namespace ih {

class Compositor;
class Engine;
class ImGuiLayer;
class OutlineRenderer;
class PictureCache;
class ProgramBinaryCache;
class RenderPreparation;
class SceneRenderer;
class SceneObject;
class SettingsMenu;
class UiRenderer;
class UiTarget;
class Window;
struct CameraView;
struct RenderQuality;
struct Settings;

struct OverlayState {
    InputMode mode = InputMode::Play;
    const Settings* settings = nullptr;
    const SettingsMenu* menu = nullptr;
    bool captured = false;    // mouse look
    bool touch_mode = false;  // the last input was a finger, or a touch screen had no input yet
    std::optional<TouchControls::Stick> stick;
    float stick_radius = 110.0f;
    bool hints = false;  // the control hints may show (not in test runs)
    std::optional<glm::vec2> hover;  // the free mouse pointer, in drawable pixels
    const std::vector<ScreenBox>* hud_boxes = nullptr;  // the scene's UI pieces on screen
    ScreenBox menu_button;
    double real_seconds = 0.0;  // since the window opened, for motion
    float delta = 1.0f / 60.0f;
};

class FrameComposer {
public:
    // What needs no context is begun before the window (prepare) and finished here.
    static std::unique_ptr<RenderPreparation> prepare(Engine& engine);
    FrameComposer(Window& window, Engine& engine, const RenderQuality& quality, const OverlayState& overlays,
                  RenderPreparation& prepared);
    ~FrameComposer();
    FrameComposer(const FrameComposer&) = delete;
    FrameComposer& operator=(const FrameComposer&) = delete;

    // The frame's picture, into the back buffer (the front end presents it).
    void draw();
    // The loading screen with its bar under way, for the frame a scene loads in.
    void draw_loading();
    // Seconds spent in draw() since the last call.
    double take_draw_seconds();
    // Whether draw_loading ran since the last call.
    bool take_loading_drawn();
    // Whether the UI's kept picture was drawn again since the last call.
    bool take_ui_redrawn();

    void process_event(const SDL_Event& event);
    const RenderQuality& quality() const;
    void set_quality(const RenderQuality& quality);

private:
    CameraView camera_view(glm::ivec2 size) const;
    // The next-step pointer's target, if the scene has a pointer and it names one.
    const SceneObject* next_step_target();
    void hide_labels_under_the_ui(glm::ivec2 size);
    void draw_ui(ImDrawList& list, glm::ivec2 size);
    void draw_next_step_marker(ImDrawList& list, glm::ivec2 size, const CameraView& view, const SceneObject& target,
                               const std::vector<MeshItem>& meshes);

    Window& window_;
    Engine& engine_;
    const OverlayState& overlays_;
    std::unique_ptr<ProgramBinaryCache> programs_;  // before the renderers, which build programs
    std::unique_ptr<ImGuiLayer> imgui_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<OutlineRenderer> outline_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<UiTarget> ui_target_;  // the HUD and panels, kept until they change
    std::unique_ptr<Compositor> compositor_;
    std::unique_ptr<PictureCache> pictures_;
    WalkTracker walkers_;
    SceneItems items_;       // what the view draws, gathered again each frame into the same lists
    SceneItems next_items_;  // the next step's meshes, outlined
    std::vector<UiBox> ui_boxes_;  // the UI's boxes this frame, which world labels keep clear of
    ComponentRef next_step_;  // the scene's next-step pointer, once found
    double next_step_search_ = -1.0;  // real seconds of the last search that found none
    double draw_seconds_ = 0.0;
    double hint_seconds_ = 0.0;  // how long the controls' hint has shown
    long ui_redraws_seen_ = 0;
    bool loading_drawn_ = false;
    struct ShownNotice {
        std::string text;
        double until;  // real seconds
    };
    std::vector<ShownNotice> notices_;  // trouble with this machine's files, shown for a while
};

}  // namespace ih
