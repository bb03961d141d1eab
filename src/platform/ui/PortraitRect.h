#pragma once
// Where a Rect's object goes instead on a portrait screen (taller than wide): the same fields as
// the Rect it sits beside ("anchor_min", "anchor_max", "pivot", "position", "size"), used in
// their place while the screen stands upright, so a panel can keep clear of what a phone held
// upright puts elsewhere (the thumbs' controls at the bottom, the view's centre). With "phone",
// only on a phone held upright (see UiFrame::phone), where letters drawn at their readable
// minimum outgrow boxes made for larger screens; an object may have one of each, and a phone
// takes its own. With "sideways", also on a phone held on its side, whose short side is as many
// letters tall as an upright phone's is wide (an upright phone takes one without it first).
// "scale" stretches what is inside it (its children's units), so rows of buttons made for a wide
// screen can grow to a thumb's height.
#include "platform/scene/TypeRegistry.h"

namespace ih {

class PortraitRect : public Component {
public:
    static constexpr const char* type_name = "PortraitRect";
    static void describe(Describe<PortraitRect>& d) {
        d.field("anchor_min", &PortraitRect::anchor_min)
            .field("anchor_max", &PortraitRect::anchor_max)
            .field("pivot", &PortraitRect::pivot)
            .field("position", &PortraitRect::position)
            .field("size", &PortraitRect::size)
            .field("phone", &PortraitRect::phone)
            .field("sideways", &PortraitRect::sideways)
            .field("scale", &PortraitRect::scale);
    }

    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
    bool phone = false;
    bool sideways = false;
    glm::vec2 scale{1.0f};
};

}  // namespace ih
