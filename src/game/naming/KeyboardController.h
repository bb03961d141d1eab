#pragma once
// The keyboard's four layouts (small letters, capitals, digits with special characters, more
// special characters), switched by showing and hiding rows and the keys that lead between them.
// From a special layout the way back is the letter case shown last (capitals at first).
#include "platform/scene/TypeRegistry.h"

class KeyboardController : public ih::Component {
public:
    static constexpr const char* type_name = "KeyboardController";
    static void describe(ih::Describe<KeyboardController>& d);

    ih::ObjectRef smallAlphaRow1, smallAlphaRow2, smallAlphaRow3;
    ih::ObjectRef capitalAlphaRow1, capitalAlphaRow2, capitalAlphaRow3;
    ih::ObjectRef numbers;
    ih::ObjectRef splCharsNum1, splCharsNum2;
    ih::ObjectRef splChars1, splChars2;
    ih::ObjectRef actionNumbers, actionCapitalLetters, actionSmallLetters;

    void ShowSmallLetters();
    void ShowCapitalLetters();
    void ShowSpecialCharsNum();
    void ShowSpecialChars();

private:
    void show_letters(bool small);
    void show_special(bool with_digit_specials);
    bool isSmallLettersShown = false;
};
