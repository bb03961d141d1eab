#pragma once
// What the shown user interface asks of the input: which canvases and modal panels show, kept
// as they come and go (each reports when it becomes active and enabled, and when it stops), so
// a front end asks once a frame without walking the scene.
#include <string>
#include <vector>

#include "platform/scene/Handle.h"

namespace ih {

class Canvas;
class Modal;
class PointerPanel;

class UiModel {
public:
    void canvas_shown(const Canvas& canvas);
    void canvas_hidden(const Canvas& canvas);
    void modal_shown(const Modal& modal);
    void modal_hidden(const Modal& modal);
    void pointer_panel_shown(const PointerPanel& panel);
    void pointer_panel_hidden(const PointerPanel& panel);

    // A shown canvas's object carries `tag`.
    bool canvas_shown_with_tag(const std::string& tag) const;
    // The modal panels that show (see Modal).
    int modal_panels() const;
    // Any panel that wants the pointer shows: a modal one or a PointerPanel.
    bool wants_pointer() const;

private:
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Modal>> modals_;
    std::vector<Ref<PointerPanel>> pointer_panels_;
};

}  // namespace ih
