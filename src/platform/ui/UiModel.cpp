/*
 * Keeps three lists of handles to the canvases, modal panels and pointer panels now showing,
 * changed by paired shown and hidden calls. The queries read only these lists and count live
 * handles alone, so a component destroyed without its hidden call does not affect an answer.
 */
#include "platform/ui/UiModel.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PointerPanel.h"

namespace ih {

namespace {

// Adding a component already listed changes nothing, so a repeated shown call cannot make
// modal_panels count it twice, and one hidden call is enough to remove it.
template <class T>
void add(std::vector<Ref<T>>& list, const T& c) {
    Ref<T> ref = c.template ref_as<T>();
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

template <class T>
void drop(std::vector<Ref<T>>& list, const T& c) {
    Ref<T> ref = c.template ref_as<T>();
    // A removed component's entry goes too, should it ever miss its hidden call.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return r == ref || !r.alive(); }),
               list.end());
}

}  // namespace

void UiModel::canvas_shown(const Canvas& canvas) { add(canvases_, canvas); }
void UiModel::canvas_hidden(const Canvas& canvas) { drop(canvases_, canvas); }
void UiModel::modal_shown(const Modal& modal) { add(modals_, modal); }
void UiModel::modal_hidden(const Modal& modal) { drop(modals_, modal); }
void UiModel::pointer_panel_shown(const PointerPanel& panel) { add(pointer_panels_, panel); }
void UiModel::pointer_panel_hidden(const PointerPanel& panel) { drop(pointer_panels_, panel); }

bool UiModel::canvas_shown_with_tag(const std::string& tag) const {
    // The alive test has to come first, since the handle is followed to reach the object's tag.
    return std::any_of(canvases_.begin(), canvases_.end(),
                       [&](const Ref<Canvas>& c) { return c.alive() && c->object().tag == tag; });
}

int UiModel::modal_panels() const {
    return static_cast<int>(std::count_if(modals_.begin(), modals_.end(), [](const Ref<Modal>& m) { return m.alive(); }));
}

bool UiModel::wants_pointer() const {
    return modal_panels() > 0 || std::any_of(pointer_panels_.begin(), pointer_panels_.end(),
                                             [](const Ref<PointerPanel>& p) { return p.alive(); });
}

}  // namespace ih
