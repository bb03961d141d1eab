#pragma once
// The keyboard's shared colours: copied to the statics when created, read by every key.
// Scene fields: borderColor, fillColor, textColor, actionTextColor.
#include "platform/scene/TypeRegistry.h"

class ColorDataStore : public ih::Component {
public:
    static constexpr const char* type_name = "ColorDataStore";
    static void describe(ih::Describe<ColorDataStore>& d) {
        d.field("borderColor", &ColorDataStore::borderColor)
            .field("fillColor", &ColorDataStore::fillColor)
            .field("textColor", &ColorDataStore::textColor)
            .field("actionTextColor", &ColorDataStore::actionTextColor);
    }

    ih::Color borderColor;
    ih::Color fillColor;
    ih::Color textColor;
    ih::Color actionTextColor;

    // Transparent black until a store has been created.
    static ih::Color _borderColor;
    static ih::Color _fillColor;
    static ih::Color _textColor;
    static ih::Color _actionTextColor;

    void on_create() override {
        _borderColor = borderColor;
        _fillColor = fillColor;
        _textColor = textColor;
        _actionTextColor = actionTextColor;
    }

    static ih::Color GetKeyboardBorderColor() { return _borderColor; }
    static ih::Color GetKeyboardFillColor() { return _fillColor; }
    static ih::Color GetKeyboardTextColor() { return _textColor; }
    static ih::Color GetKeyboardActionTextColor() { return _actionTextColor; }
    // The statics outlive scenes; a new engine starts them transparent again.
    static void reset();
};
