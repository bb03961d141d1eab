#pragma once
// The front desk: calls registration customers one at a time, fills the registration panel
// with the customer's wish, and on the player's pick pays the fee, counts the registration and
// sends the customer away. Scene fields: ReachingPoint, CurrentRegisterIndex (no requests
// while above 2), NameSurname, ChangeText, Surname, Name (panel labels), GM (the game manager:
// the desk is called during the manager's own restore, before its Instance is published).
#include "game/customers/AiHandler.h"
#include "game/customers/Registerinfo.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Sequence.h"
#include "platform/ui/Canvas.h"
#include "platform/visual/Animator.h"

class GameManager;

class RegisterManager : public ih::Component {
public:
    static constexpr const char* type_name = "RegisterManager";
    static void describe(ih::Describe<RegisterManager>& d);

    ih::ObjectRef ReachingPoint;
    int CurrentRegisterIndex = 0;
    ih::Ref<ih::Text> NameSurname;
    ih::Ref<ih::Text> ChangeText;
    ih::Ref<ih::Text> Surname;
    ih::Ref<ih::Text> Name;
    ih::Ref<AiHandler> AiiHandler;
    ih::ObjectRef TempAi;
    // One flag for the scene's one desk and queue: set when a registration customer enters the
    // queue, cleared when the next one is called and when a desk is created.
    static bool IsRegister;
    ih::Ref<ih::Animator> Anim;
    ih::Ref<Registerinfo> Ri;
    ih::Ref<GameManager> GM;

    void on_create() override;

    void AskForAiToRegister();
    void UpdateRegisterPanel();
    void OnReachDestination();
    void Save(std::string PlayerState);

    // The fee of a membership; 0 for anything else.
    static int fee(const std::string& state);

private:
    ih::Sequence WaitForRegister();
};
