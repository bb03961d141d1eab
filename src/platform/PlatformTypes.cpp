/*
 * Sets up what the platform gives an engine: the component types that can be created through the
 * type registry, and the systems that run over them. The two functions are independent in code,
 * one filling a registry and the other an engine.
 */
#include "platform/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/player/FirstPersonController.h"
#include "platform/tween/Tween.h"
#include "platform/ui/AutoHide.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PointerPanel.h"
#include "platform/ui/PortraitRect.h"
#include "platform/visual/Animator.h"
#include "platform/visual/Camera.h"
#include "platform/visual/PortraitPose.h"
#include "platform/visual/Joint.h"
#include "platform/visual/Mesh.h"
#include "platform/visual/Motion.h"
#include "platform/visual/RoomLight.h"
#include "platform/visual/ParticleEffect.h"

namespace ih {

// The registry is passed in and filled by type, so a new platform component needs its own line
// here to be known by this route.
void register_platform_types(TypeRegistry& types) {
    types.add<Camera>();
    types.add<PortraitPose>();
    types.add<Mesh>();
    types.add<Animator>();
    types.add<Joint>();
    types.add<Motion>();
    types.add<RoomLight>();
    types.add<ParticleEffect>();
    types.add<Tween>();
    types.add<Canvas>();
    types.add<Rect>();
    types.add<PortraitRect>();
    types.add<PointerPanel>();
    types.add<Image>();
    types.add<Text>();
    types.add<Button>();
    types.add<AutoHide>();
    types.add<Modal>();
    types.add<BoxCollider>();
    types.add<NavSurface>();
    types.add<NavObstacle>();
    types.add<NavAgent>();
    types.add<FirstPersonController>();
}

// The engine takes ownership of both systems, which are built with a reference to it. Call this
// once per engine, as a second call would add a second pair.
void install_platform_systems(Engine& engine) {
    // Order matters: the crowd moves before trigger contacts are reported.
    engine.add_system(std::make_unique<NavigationSystem>(engine));
    engine.add_system(std::make_unique<PhysicsSystem>(engine));
}

}  // namespace ih
