#pragma once
// One box of the worksheet: at most one character (one Unicode code point in UTF-8).

#include <string>
#include <string_view>

namespace quillsum {

class TCell {
public:
    virtual ~TCell() = default;
    // What the cell holds now: empty or one character.
    virtual std::string Text() const = 0;
    // Stores the first character of text (nothing for the empty text).
    virtual void SetText(std::string_view text) = 0;
};

// A cell held in memory; the worksheet's cells until the GUI binds its boxes.
class TMemoryCell final : public TCell {
public:
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;

private:
    std::string text_;
};

}  // namespace quillsum
