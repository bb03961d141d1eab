/*
 * Switches the keyboard between its four layouts by setting every row and every switching key on
 * or off. The four public operations are thin calls into show_letters and show_special, which
 * share one flag holding the letter case shown last. Both helpers set all fourteen objects, so the
 * result doesn't depend on the layout shown before. Nothing here runs at start, so the rows keep
 * the scene's state until the first switch.
 */
#include "game/naming/KeyboardController.h"

#include "platform/scene/SetActive.h"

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

void KeyboardController::show_letters(bool small) {
    // Remembered for show_special, which reads the flag to choose the key that leads back to
    // letters.
    isSmallLettersShown = small;
    ih::set_active_if_alive(actionNumbers, true);
    ih::set_active_if_alive(actionSmallLetters, false);
    ih::set_active_if_alive(actionCapitalLetters, false);
    // The lists hold pointers to the fields, so the loops work on the references themselves
    // without copying them. A row that isn't alive is passed over.
    for (auto* row : {&smallAlphaRow1, &smallAlphaRow2, &smallAlphaRow3}) ih::set_active_if_alive(*row, small);
    for (auto* row : {&capitalAlphaRow1, &capitalAlphaRow2, &capitalAlphaRow3}) ih::set_active_if_alive(*row, !small);
    for (auto* row : {&numbers, &splCharsNum1, &splCharsNum2, &splChars1, &splChars2}) ih::set_active_if_alive(*row, false);
}

// Leaves isSmallLettersShown alone, so moving between the two special layouts keeps the way back.
// After ShowSmallLetters and then ShowSpecialCharsNum the flag is true: actionSmallLetters shows,
// actionCapitalLetters hides, and the splCharsNum rows appear.
void KeyboardController::show_special(bool with_digit_specials) {
    ih::set_active_if_alive(actionNumbers, false);
    ih::set_active_if_alive(actionSmallLetters, isSmallLettersShown);
    ih::set_active_if_alive(actionCapitalLetters, !isSmallLettersShown);
    for (auto* row : {&smallAlphaRow1, &smallAlphaRow2, &smallAlphaRow3, &capitalAlphaRow1, &capitalAlphaRow2,
                      &capitalAlphaRow3})
        ih::set_active_if_alive(*row, false);
    // The digit row belongs to both special layouts; only the two pairs of rows below it trade
    // places.
    ih::set_active_if_alive(numbers, true);
    ih::set_active_if_alive(splCharsNum1, with_digit_specials);
    ih::set_active_if_alive(splCharsNum2, with_digit_specials);
    ih::set_active_if_alive(splChars1, !with_digit_specials);
    ih::set_active_if_alive(splChars2, !with_digit_specials);
}

void KeyboardController::ShowSmallLetters() { show_letters(true); }
void KeyboardController::ShowCapitalLetters() { show_letters(false); }
void KeyboardController::ShowSpecialCharsNum() { show_special(true); }
void KeyboardController::ShowSpecialChars() { show_special(false); }
