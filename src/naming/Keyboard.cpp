/*
 * Runs the on-screen keyboard: the shared colours, what a key does when pressed, and which rows
 * are visible. A key copies its colours from the ColorDataStore statics when it starts, so a store
 * must have been created by then. Typing, deleting and submitting are passed to
 * GameManager::Instance, or only logged while there is none. The four layouts come from two
 * helpers that share isSmallLettersShown: the letter helper writes it, and the special-character
 * helper reads it to choose the key that leads back.
 */
#include "core/GameManager.h"
#include "naming/ColorDataStore.h"
#include "naming/KeyboardButtonController.h"
#include "naming/KeyboardController.h"
#include "platform/Engine.h"

ih::Color ColorDataStore::_borderColor{0, 0, 0, 0};
ih::Color ColorDataStore::_fillColor{0, 0, 0, 0};
ih::Color ColorDataStore::_textColor{0, 0, 0, 0};
ih::Color ColorDataStore::_actionTextColor{0, 0, 0, 0};

// The chained assignment gives all four the same zero colour, alpha included, so a key that starts
// before the next store is created is coloured transparent black.
void ColorDataStore::reset() { _borderColor = _fillColor = _textColor = _actionTextColor = ih::Color{0, 0, 0, 0}; }

// ---- keys ----------------------------------------------------------------------------------

void KeyboardButtonController::describe(ih::Describe<KeyboardButtonController>& d) {
    // The field strings are the names scene data uses and the op strings are the names methods are
    // called by, so renaming a member here must leave its string as it is.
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

// The colours are copied once. A later change to the statics does not reach a key that has already
// started; call the setters for that.
void KeyboardButtonController::on_start() {
    SetContainerBorderColor(ColorDataStore::GetKeyboardBorderColor());
    SetContainerFillColor(ColorDataStore::GetKeyboardFillColor());
    SetContainerTextColor(ColorDataStore::GetKeyboardTextColor());
    SetContainerActionTextColor(ColorDataStore::GetKeyboardActionTextColor());
}

// Like the other setters, this skips a reference that is not alive, so a key can do without any of
// its parts.
void KeyboardButtonController::SetContainerBorderColor(ih::Color color) {
    if (containerBorderImage.alive()) containerBorderImage->color = color;
}

void KeyboardButtonController::SetContainerFillColor(ih::Color color) {
    if (containerFillImage.alive()) containerFillImage->color = color;
}

void KeyboardButtonController::SetContainerTextColor(ih::Color color) {
    if (containerText.alive()) containerText->color = color;
}

// The icon shares the caption's colour, so an action key looks the same whether it shows a word or
// a picture.
void KeyboardButtonController::SetContainerActionTextColor(ih::Color color) {
    if (containerActionText.alive()) containerActionText->color = color;
    if (containerIcon.alive()) containerIcon->color = color;
}

// The label is both what the key shows and what it types: a key labelled "ab" passes on both
// characters in one call. Without a live label an empty string is passed.
void KeyboardButtonController::AddLetter() {
    std::string label = containerText.alive() ? containerText->text : "";
    if (GameManager* gm = GameManager::Instance) gm->AddLetter(label);
    else engine().log().info(label + " is pressed");
}

// The key keeps no typed text of its own; the edit is left to the game manager.
void KeyboardButtonController::DeleteLetter() {
    if (GameManager* gm = GameManager::Instance) gm->DeleteLetter();
    else engine().log().info("Last char deleted");
}

void KeyboardButtonController::SubmitWord() {
    if (GameManager* gm = GameManager::Instance) gm->SubmitWord();
    else engine().log().info("Submitted successfully!");
}

// ---- layouts -------------------------------------------------------------------------------

void KeyboardController::describe(ih::Describe<KeyboardController>& d) {
    d.field("smallAlphaRow1", &KeyboardController::smallAlphaRow1)
        .field("smallAlphaRow2", &KeyboardController::smallAlphaRow2)
        .field("smallAlphaRow3", &KeyboardController::smallAlphaRow3)
        .field("capitalAlphaRow1", &KeyboardController::capitalAlphaRow1)
        .field("capitalAlphaRow2", &KeyboardController::capitalAlphaRow2)
        .field("capitalAlphaRow3", &KeyboardController::capitalAlphaRow3)
        .field("numbers", &KeyboardController::numbers)
        .field("splCharsNum1", &KeyboardController::splCharsNum1)
        .field("splCharsNum2", &KeyboardController::splCharsNum2)
        .field("splChars1", &KeyboardController::splChars1)
        .field("splChars2", &KeyboardController::splChars2)
        .field("actionNumbers", &KeyboardController::actionNumbers)
        .field("actionCapitalLetters", &KeyboardController::actionCapitalLetters)
        .field("actionSmallLetters", &KeyboardController::actionSmallLetters)
        .op("ShowSmallLetters", &KeyboardController::ShowSmallLetters)
        .op("ShowCapitalLetters", &KeyboardController::ShowCapitalLetters)
        .op("ShowSpecialCharsNum", &KeyboardController::ShowSpecialCharsNum)
        .op("ShowSpecialChars", &KeyboardController::ShowSpecialChars);
}

namespace {

// Rows and keys that are unassigned or gone are skipped, so a keyboard may lack some of them.
void set(const ih::ObjectRef& o, bool active) {
    if (o.alive()) o->set_active(active);
}

}  // namespace

// Shows one letter case and hides everything else. With small = true the three small rows show,
// the capital and special rows hide, and actionNumbers is the one switching key of the three left
// visible.
void KeyboardController::show_letters(bool small) {
    // Remembered for show_special, which hides both cases and could not otherwise tell which one
    // to return to.
    isSmallLettersShown = small;
    set(actionNumbers, true);
    set(actionSmallLetters, false);
    set(actionCapitalLetters, false);
    // The two letter loops take opposite values, so exactly one case is shown.
    for (auto* row : {&smallAlphaRow1, &smallAlphaRow2, &smallAlphaRow3}) set(*row, small);
    for (auto* row : {&capitalAlphaRow1, &capitalAlphaRow2, &capitalAlphaRow3}) set(*row, !small);
    for (auto* row : {&numbers, &splCharsNum1, &splCharsNum2, &splChars1, &splChars2}) set(*row, false);
}

// Shows the number row with one of the two pairs of special rows. It leaves isSmallLettersShown
// alone, so moving between the special layouts keeps the way back: after ShowSmallLetters the flag
// is true and actionSmallLetters appears; on a fresh keyboard it is false and actionCapitalLetters
// appears.
void KeyboardController::show_special(bool with_digit_specials) {
    set(actionNumbers, false);
    set(actionSmallLetters, isSmallLettersShown);
    set(actionCapitalLetters, !isSmallLettersShown);
    // Both cases are hidden, since either may have been on screen before.
    for (auto* row : {&smallAlphaRow1, &smallAlphaRow2, &smallAlphaRow3, &capitalAlphaRow1, &capitalAlphaRow2,
                      &capitalAlphaRow3})
        set(*row, false);
    set(numbers, true);
    set(splCharsNum1, with_digit_specials);
    set(splCharsNum2, with_digit_specials);
    set(splChars1, !with_digit_specials);
    set(splChars2, !with_digit_specials);
}

void KeyboardController::ShowSmallLetters() { show_letters(true); }
void KeyboardController::ShowCapitalLetters() { show_letters(false); }
// Both special layouts show the number row; this one adds splCharsNum1 and splCharsNum2,
// ShowSpecialChars adds splChars1 and splChars2.
void KeyboardController::ShowSpecialCharsNum() { show_special(true); }
void KeyboardController::ShowSpecialChars() { show_special(false); }
