/*
 * Colours one key of the on-screen keyboard and passes its presses to the game manager. At start
 * the key takes four colours from the shared store and puts them on those of its images and texts
 * that exist. The named operations AddLetter, DeleteLetter and SubmitWord forward to GameManager,
 * so the key holds no typing state of its own. With no game manager present, a press only writes a
 * log line.
 */
#include "game/naming/KeyboardButtonController.h"

#include "game/core/GameManager.h"
#include "game/naming/ColorDataStore.h"
#include "platform/Engine.h"

void KeyboardButtonController::describe(ih::Describe<KeyboardButtonController>& d) {
    d.field("containerBorderImage", &KeyboardButtonController::containerBorderImage)
        .field("containerFillImage", &KeyboardButtonController::containerFillImage)
        .field("containerIcon", &KeyboardButtonController::containerIcon)
        .field("containerText", &KeyboardButtonController::containerText)
        .field("containerActionText", &KeyboardButtonController::containerActionText)
        .op("SetContainerBorderColor", &KeyboardButtonController::SetContainerBorderColor)
        .op("SetContainerFillColor", &KeyboardButtonController::SetContainerFillColor)
        .op("SetContainerTextColor", &KeyboardButtonController::SetContainerTextColor)
        .op("SetContainerActionTextColor", &KeyboardButtonController::SetContainerActionTextColor)
        .op("AddLetter", &KeyboardButtonController::AddLetter)
        .op("DeleteLetter", &KeyboardButtonController::DeleteLetter)
        .op("SubmitWord", &KeyboardButtonController::SubmitWord);
}

// The store is read once, here; a colour that changes there later reaches this key only through
// another call of the setters.
void KeyboardButtonController::on_start() {
    SetContainerBorderColor(ColorDataStore::GetKeyboardBorderColor());
    SetContainerFillColor(ColorDataStore::GetKeyboardFillColor());
    SetContainerTextColor(ColorDataStore::GetKeyboardTextColor());
    SetContainerActionTextColor(ColorDataStore::GetKeyboardActionTextColor());
}

void KeyboardButtonController::SetContainerBorderColor(ih::Color color) {
    if (containerBorderImage.alive()) containerBorderImage->color = color;
}

void KeyboardButtonController::SetContainerFillColor(ih::Color color) {
    if (containerFillImage.alive()) containerFillImage->color = color;
}

void KeyboardButtonController::SetContainerTextColor(ih::Color color) {
    if (containerText.alive()) containerText->color = color;
}

// The icon shares the caption's colour. Each is tested by itself, so a key that has only one of
// the two is still coloured.
void KeyboardButtonController::SetContainerActionTextColor(ih::Color color) {
    if (containerActionText.alive()) containerActionText->color = color;
    if (containerIcon.alive()) containerIcon->color = color;
}

void KeyboardButtonController::AddLetter() {
    // A key without a live label yields "", and AddLetter is still called with that empty text.
    std::string label = containerText.alive() ? containerText->text : "";
    if (GameManager* gm = GameManager::Instance) gm->AddLetter(label);
    else engine().log().info(label + " is pressed");
}

void KeyboardButtonController::DeleteLetter() {
    if (GameManager* gm = GameManager::Instance) gm->DeleteLetter();
    else engine().log().info("Last char deleted");
}

void KeyboardButtonController::SubmitWord() {
    if (GameManager* gm = GameManager::Instance) gm->SubmitWord();
    else engine().log().info("Submitted successfully!");
}
