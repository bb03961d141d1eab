#pragma once
// Where an object stands instead on a portrait screen (taller than wide): "position" and
// "rotation" (local, degrees), used in place of the scene's own while the screen stands upright.
// A viewpoint can so frame a phone's tall view, whose lower part its keyboard or panel covers.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/TypeRegistry.h"

namespace ih {

class PortraitPose : public Component {
public:
    static constexpr const char* type_name = "PortraitPose";
    static void describe(Describe<PortraitPose>& d) { d.field("position", &PortraitPose::position).field("rotation", &PortraitPose::rotation); }

    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};

    void on_start() override;
    void on_frame() override;

private:
    void follow_the_screen();

    glm::vec3 scene_position_{0.0f};
    glm::quat scene_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    int upright_ = -1;  // the shape last applied: 1 portrait, 0 landscape
};

}  // namespace ih
