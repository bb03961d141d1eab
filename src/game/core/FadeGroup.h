#pragma once
// The images and labels of one UI object and everything under it, with the colours they were
// authored in, so a moment can fade them out and put them back as they were.
#include <utility>
#include <vector>

#include "platform/ui/Canvas.h"

class FadeGroup {
public:
    // Takes the colours as they are now.
    void capture(const ih::SceneObject& root);
    // Every captured colour at `alpha` (0 to 1) of its own opacity, whiter by `flash` (0 to 1).
    void set(float alpha, float flash = 0.0f);
    void restore() { set(1.0f, 0.0f); }

private:
    std::vector<std::pair<ih::Ref<ih::Image>, ih::Color>> images_;
    std::vector<std::pair<ih::Ref<ih::Text>, ih::Color>> texts_;
};
