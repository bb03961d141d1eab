/*
 * Defines the four shared colours with zero alpha and clears them together, since no single store
 * owns them.
 */
#include "game/naming/ColorDataStore.h"

ih::Color ColorDataStore::_borderColor{0, 0, 0, 0};
ih::Color ColorDataStore::_fillColor{0, 0, 0, 0};
ih::Color ColorDataStore::_textColor{0, 0, 0, 0};
ih::Color ColorDataStore::_actionTextColor{0, 0, 0, 0};

void ColorDataStore::reset() { _borderColor = _fillColor = _textColor = _actionTextColor = ih::Color{0, 0, 0, 0}; }
