#pragma once
// One frame's typing on a physical keyboard, in the order it came: pieces of text, each closed
// by at most one Backspace or Enter, so "ab", Backspace, "c" within one frame still edits to "ac".
#include <string>
#include <vector>

namespace ih {

struct TypedPiece {
    std::string text;  // UTF-8
    bool backspace = false;
    bool enter = false;
};

class TypedKeys {
public:
    void text(const std::string& typed) { open_piece().text += typed; }
    void backspace() { open_piece().backspace = true; }
    void enter() { open_piece().enter = true; }

    const std::vector<TypedPiece>& pieces() const { return pieces_; }
    bool empty() const { return pieces_.empty(); }
    void clear() { pieces_.clear(); }

private:
    // The last piece while nothing closed it, else a new one.
    TypedPiece& open_piece() {
        if (pieces_.empty() || pieces_.back().backspace || pieces_.back().enter) pieces_.emplace_back();
        return pieces_.back();
    }
    std::vector<TypedPiece> pieces_;
};

}  // namespace ih
