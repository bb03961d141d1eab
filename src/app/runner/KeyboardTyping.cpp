#include "app/runner/KeyboardTyping.h"

#include <functional>

#include "game/core/GameManager.h"
#include "platform/Engine.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace ih {

std::vector<std::string> utf8_characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = read_utf8(text, i).size;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

namespace {

bool has_label(const SceneObject& o, const std::string& text) {
    if (auto* t = o.get_component<Text>(); t && t->text == text) return true;
    for (auto& c : o.children())
        if (has_label(*c, text)) return true;
    return false;
}

Button* key_for(Engine& engine, const std::string& character) {
    Button* found = nullptr;
    for_each_shown_button(engine, [&](Button& b, int) {
        if (!found && b.OnClick.calls_operation("AddLetter") && has_label(b.object(), character)) found = &b;
    });
    return found;
}

const char* const layout_operations[] = {"ShowSmallLetters", "ShowCapitalLetters", "ShowSpecialCharsNum",
                                         "ShowSpecialChars"};

}  // namespace

bool type_character(Engine& engine, const std::string& character) {
    // Shows a layout through its key, or through one other layout when its key is not shown;
    // every layout is at most two switches from any other.
    auto reach = [&](const std::string& op) {
        if (Button* b = topmost_button_calling(engine, op)) return b->press(), true;
        for (const char* via : layout_operations) {
            Button* v = via == op ? nullptr : topmost_button_calling(engine, via);
            if (!v) continue;
            v->press();
            if (Button* b = topmost_button_calling(engine, op)) return b->press(), true;
        }
        return false;
    };
    if (Button* key = key_for(engine, character)) return key->press(), true;
    for (const char* op : layout_operations) {
        reach(op);
        if (Button* key = key_for(engine, character)) return key->press(), true;
    }
    return false;
}

void type_from_physical_keyboard(Engine& engine) {
    Input& in = engine.input();
    GameManager* gm = GameManager::Instance;
    for (const TypedPiece& piece : in.typed.pieces()) {
        // Whatever came after an Enter in the same frame finds the keyboard closed.
        if (!topmost_button_calling(engine, "OnEnter")) break;
        for (const std::string& ch : utf8_characters(piece.text)) {
            if (static_cast<unsigned char>(ch[0]) < 0x20 || ch == "\x7f") continue;
            if (!type_character(engine, ch) && gm) gm->AddLetter(ch);
        }
        if (piece.backspace)
            if (Button* b = topmost_button_calling(engine, "DeleteLetter")) b->press();
        if (piece.enter) {
            // A word already submitted from the screen stays on the sign: only a typed one replaces it.
            bool typed_word = gm && gm->textBox.alive() && !gm->textBox->text.empty();
            if (Button* submit = typed_word ? topmost_button_calling(engine, "SubmitWord") : nullptr) submit->press();
            if (Button* enter = topmost_button_calling(engine, "OnEnter")) enter->press();
        }
    }
    in.typed.clear();
}

}  // namespace ih
