#pragma once
// A perspective camera. The front end draws through the most recently activated camera that is
// active. Fields set by the scene: "fov" (degrees across the screen's smaller side: vertical on a
// landscape screen, horizontal on a portrait phone, so a portrait view is not a narrow slit),
// "near", "far" (metres).
#include "platform/scene/TypeRegistry.h"

namespace ih {

class Camera : public Component {
public:
    static constexpr const char* type_name = "Camera";
    static void describe(Describe<Camera>& d) { d.field("fov", &Camera::fov).field("near", &Camera::near_plane).field("far", &Camera::far_plane); }

    float fov = 60.0f;
    float near_plane = 0.1f;
    float far_plane = 500.0f;

    void on_activate() override;
    // The full vertical field of view on a screen of that size, in degrees.
    float vertical_fov(int screen_w, int screen_h) const;
};

}  // namespace ih
