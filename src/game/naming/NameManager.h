#pragma once
// The gym's name sign and its renaming view: a second camera flies to a viewpoint before the
// sign, the on-screen keyboard opens, and enter saves whatever the sign's label shows.
// Scene fields: Player, PlayerCamera (the renaming camera, inactive in play), BoardPosition
// (the viewpoint), KeyBoardCanvas, ChangeAbleNameText (the sign's label, where the keyboard's
// Submit puts the typed word), PlayerCanvas (on-screen controls), FpsCamera.
#include "platform/scene/TypeRegistry.h"

class NameManager : public ih::Component {
public:
    static constexpr const char* type_name = "NameManager";
    static void describe(ih::Describe<NameManager>& d);

    // Set when the name manager is created (before anything starts), null until then and once
    // it is gone.
    static NameManager* instance;

    ih::ObjectRef Player;
    ih::ObjectRef PlayerCamera;
    glm::vec3 CameraPosition{0.0f};
    glm::quat CameraRotaion{1, 0, 0, 0};
    ih::ObjectRef BoardPosition;
    ih::ObjectRef KeyBoardCanvas;
    ih::ObjectRef ChangeAbleNameText;
    ih::ObjectRef PlayerCanvas;
    ih::ObjectRef FpsCamera;

    ~NameManager() override;
    void on_create() override;
    void on_activate() override;
    void on_frame() override;

    void ChangeTheName(ih::ObjectRef Look);
    void Delay();
    void OnEnter();
    void TempNameChangeTrigger();

    // The sign's label text ("" when the sign has no label).
    std::string sign_text() const;
    void set_sign_text(const std::string& text);

private:
    ih::ObjectRef ObjectToLook;
    bool CanLook = false;
};
