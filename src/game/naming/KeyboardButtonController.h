#pragma once
// One key of the on-screen keyboard: coloured from the shared store when first active; a
// character key types its label's whole text, the delete and submit keys edit the typing label.
// Scene fields: containerBorderImage, containerFillImage, containerIcon (images),
// containerText (what the key types), containerActionText (an action key's caption).
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class KeyboardButtonController : public ih::Component {
public:
    static constexpr const char* type_name = "KeyboardButtonController";
    static void describe(ih::Describe<KeyboardButtonController>& d);

    ih::Ref<ih::Image> containerBorderImage;
    ih::Ref<ih::Image> containerFillImage;
    ih::Ref<ih::Image> containerIcon;
    ih::Ref<ih::Text> containerText;
    ih::Ref<ih::Text> containerActionText;

    void on_start() override;

    void SetContainerBorderColor(ih::Color color);
    void SetContainerFillColor(ih::Color color);
    void SetContainerTextColor(ih::Color color);
    void SetContainerActionTextColor(ih::Color color);

    void AddLetter();
    void DeleteLetter();
    void SubmitWord();
};
