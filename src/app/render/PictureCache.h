#pragma once
// Pictures of scene objects for the UI's images (the shop's machines): each object the scene's
// images name is drawn once, from its own 3D model, into a texture as the scene starts (one a
// frame after its first, or at once when an image shows it sooner).
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <utility>
#include <vector>

#include "app/render/Gl.h"
#include "platform/scene/Handle.h"

namespace ih {

class Engine;
class Fonts;
class SceneObject;
class SceneRenderer;

class PictureCache {
public:
    // Pictures are this many pixels: 4 by 3, as the shop's picture frames are.
    static constexpr glm::ivec2 size{288, 216};

    PictureCache(SceneRenderer& renderer, const Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Finds the pictures a newly loaded scene asks for and draws them, one a frame; cheap once
    // they are all drawn.
    void prepare(const Engine& engine);
    // The texture showing `obj` (drawn now if it was not yet); 0 when it shows nothing.
    GLuint picture(const SceneObject& obj);
    // Whether a texture was drawn or let go since the last call: a GL name may come back with
    // another picture in it.
    bool take_changed() { return std::exchange(changed_, false); }

private:
    GLuint draw(const SceneObject& obj);
    void release();

    SceneRenderer& renderer_;
    const Fonts& fonts_;
    std::map<uint64_t, GLuint> textures_;
    std::vector<ObjectRef> pending_;
    uint64_t prepared_for_ = 0;
    bool changed_ = false;
};

}  // namespace ih
