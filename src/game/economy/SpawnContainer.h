#pragma once
// An equipment spot: on its first run it carries an inactive copy of every machine template
// (child k + 1 is the machine of kind k) and shows the machine stored for it, or its marker.
// Its scene object's name is its save key (SpawnPref), so names must stay unique and stable.
// Scene field: GM (the game manager, whose Machines are the templates: spots run before the
// manager's restore publishes its Instance).
#include "platform/scene/TypeRegistry.h"

class GameManager;

class SpawnContainer : public ih::Component {
public:
    static constexpr const char* type_name = "SpawnContainer";
    static void describe(ih::Describe<SpawnContainer>& d);

    std::string SpawnPref;
    ih::Ref<GameManager> GM;

    void on_start() override;
};
