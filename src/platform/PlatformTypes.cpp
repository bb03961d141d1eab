#include "platform/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/visual/Animator.h"
#include "platform/visual/Camera.h"
#include "platform/visual/Mesh.h"
#include "platform/visual/ParticleEffect.h"

namespace ih {

void register_platform_types(TypeRegistry& types) {
    types.add<Camera>();
    types.add<Mesh>();
    types.add<Animator>();
    types.add<ParticleEffect>();
    types.add<Tween>();
    types.add<Canvas>();
    types.add<Rect>();
    types.add<Image>();
    types.add<Text>();
    types.add<Button>();
}

}  // namespace ih
