#pragma once
// Look-and-act: a ray from the centre of the screen each frame; the tag of what it hits decides
// whether the action button shows and what a press does (buy the gym, rename it, choose a
// machine spot, use the computer, and the garbage actions). Scene fields: raycastLength,
// layerMask (bit i = layer i), mainCamera, ActionBtn, GarbagePoint (where a held item rides).
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Sequence.h"
#include "platform/visual/Camera.h"

class GameManager;

class RaycastFromCamera : public ih::Component {
public:
    static constexpr const char* type_name = "RaycastFromCamera";
    static void describe(ih::Describe<RaycastFromCamera>& d);

    float raycastLength = 10.0f;
    int layerMask = -1;
    ih::Ref<ih::Camera> mainCamera;
    ih::ObjectRef ActionBtn;
    bool IsPickingGarbage = false;
    ih::ObjectRef GarbagePoint;
    std::string CurrentTag;
    ih::ObjectRef CurrentObj;

    void on_start() override;
    void on_frame() override;

    void HandleTheGame(std::string Tag, ih::ObjectRef Obj);
    void OnActionClick();

    bool has_game_manager() const { return GM.alive(); }

private:
    struct TagAction;
    static const TagAction* action_for(const std::string& tag);

    ih::Sequence ManagerWait();
    ih::Sequence CollectTheGarbage(ih::ObjectRef CurrentTrash);
    void BuyGym();
    void ChangeName();
    void SpawnEquip();
    void UseComputer();
    void CollectGarbage();
    void PickGarbage();
    void ThrowGarbage();
    void CompleteGarbage();
    void hide_action_button();

    // The game manager, taken from its Instance when the manager wait ends (or at an earlier
    // press, if it is published by then).
    ih::Ref<GameManager> GM;
};
