/*
 * Renders scene objects into small textures and keeps them by object key until the scene changes.
 * prepare() is meant to run once a frame: it notices a new scene, drops the old textures, lists
 * the objects that images name, and on later calls draws one of them at a time. picture() is the
 * shared way in, serving a kept texture or calling draw() on the spot. The cache owns its
 * textures, so it must be destroyed while the GL context is still current.
 */
#include "app/render/PictureCache.h"

#include <algorithm>

#include "app/render/FramebufferCheck.h"
#include "app/render/SceneGather.h"
#include "app/render/SceneRenderer.h"
#include "app/render/ViewMath.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace ih {

namespace {

// Index in the high half, generation in the low half, so an object that takes over an old index
// under a new generation gets a key of its own.
uint64_t key_of(const SceneObject& obj) {
    auto id = obj.ref().id();
    return static_cast<uint64_t>(id.index) << 32 | id.generation;
}

// Walks the whole subtree. An object named by several images is listed several times; prepare()
// passes over the repeats.
void collect(const SceneObject& obj, std::vector<ObjectRef>& out) {
    if (auto* image = obj.get_component<Image>(); image && image->picture.alive()) out.push_back(image->picture);
    for (auto& child : obj.children()) collect(*child, out);
}

}  // namespace

PictureCache::~PictureCache() { release(); }

void PictureCache::release() {
    // Keeps a change that has not been taken yet, and adds one only if there were entries to drop.
    changed_ = changed_ || !textures_.empty();
    for (auto& [key, texture] : textures_)
        if (texture) glDeleteTextures(1, &texture);
    textures_.clear();
}

void PictureCache::prepare(const Engine& engine) {
    // A new scene has new objects: its first root names it well enough.
    uint64_t scene = engine.roots().empty() ? 0 : key_of(*engine.roots().front());
    if (scene != prepared_for_) {
        prepared_for_ = scene;
        release();
        pending_.clear();
        for (auto& root : engine.roots()) collect(*root, pending_);
        return;  // the scene's first frame comes first
    }
    // Then one a frame, so the start is not held up; one asked for sooner is drawn at once.
    while (!pending_.empty()) {
        // Takes from the back and passes over dead or already drawn objects without spending the
        // frame on them. For A, B, A the next call draws A, the one after it B, and a third just
        // empties the list.
        ObjectRef next = pending_.back();
        pending_.pop_back();
        if (next.alive() && !textures_.count(key_of(*next))) {
            picture(*next);
            break;
        }
    }
}

GLuint PictureCache::picture(const SceneObject& obj) {
    uint64_t key = key_of(obj);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    GLuint texture = draw(obj);
    // A 0 is kept too, so an object with nothing to show is not gathered again on each request.
    textures_[key] = texture;
    changed_ = true;
    return texture;
}

GLuint PictureCache::draw(const SceneObject& obj) {
    SceneItems items;
    gather_object(obj, items);
    if (items.meshes.empty()) return 0;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (auto& m : items.meshes) {
        lo = glm::min(lo, m.bounds_min);
        hi = glm::max(hi, m.bounds_max);
    }
    glm::vec3 centre = 0.5f * (lo + hi);
    float radius = std::max(0.1f, 0.5f * glm::length(hi - lo));

    // From in front, to the right and above, as a catalogue shows a machine.
    constexpr float fov = 30.0f;
    glm::vec3 dir = glm::normalize(glm::vec3(0.8f, 0.55f, -1.0f));
    // Dividing by sin(15°) would just fit the bounding sphere into the frame's height, at 3.86
    // radii. The 0.82 brings the eye to about 3.17 radii, so the object appears larger and the
    // sphere itself overlaps the frame.
    float distance = radius / std::sin(glm::radians(fov) * 0.5f) * 0.82f;
    glm::vec3 eye = centre + dir * distance;
    glm::mat4 world = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(look_rotation(-dir));
    CameraView camera;
    camera.view = view_matrix(world);
    camera.projection = projection_matrix(fov, static_cast<float>(size.x) / static_cast<float>(size.y), 0.05f, distance + radius * 4.0f);
    camera.position = eye;
    camera.right = glm::vec3(world[0]);
    camera.up = glm::vec3(world[1]);

    // picture() may be called in the middle of another pass, so the framebuffer and viewport are
    // put back at the end. The texture and renderbuffer bindings are not.
    GLint previous_fbo = 0, previous_viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_fbo);
    glGetIntegerv(GL_VIEWPORT, previous_viewport);
    GLuint texture = 0, depth = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool complete = FramebufferCheck::complete(GL_RGBA8, GL_DEPTH_COMPONENT24);
    if (complete) {
        // See-through, in about the shop's picture colour: the image's own colour shows around
        // the machine, and the edges blend into it without a dark fringe.
        glm::vec4 clear(0.79f, 0.82f, 0.86f, 0.0f);
        renderer_.render_picture(items, camera, size, fonts_, clear);
        // Bound again because rendering may have left another texture bound. The minifying filter
        // reads mipmaps, so the texture is incomplete until they exist.
        glBindTexture(GL_TEXTURE_2D, texture);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_fbo));
    glViewport(previous_viewport[0], previous_viewport[1], previous_viewport[2], previous_viewport[3]);
    // The texture outlives the framebuffer it was attached to; just the depth buffer and the
    // framebuffer are temporary.
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    if (!complete) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

}  // namespace ih
