#pragma once
// One box of a reviewed worksheet: the character written there and its mark, drawn so that no
// mark rests on colour alone.

#include <QString>
#include <QWidget>

#include "working_review.h"

namespace quillsum {

class TReviewCell final : public QWidget {
    Q_OBJECT
public:
    explicit TReviewCell(QWidget* parent);

    // Shows text with mark; name and description are what a screen reader says.
    void Show(const QString& text, TMark mark, const QString& name, const QString& description);
    QString Text() const { return text_; }
    TMark Mark() const { return mark_; }
    // A box the chosen finding is about: drawn on a highlight, its mark kept.
    void SetHighlighted(bool on);
    bool Highlighted() const { return highlighted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    TMark mark_ = TMark::mkNone;
    bool highlighted_ = false;
};

// The mark in one word: "right", "wrong", "missing", "extra" or "" for none.
QString MarkWord(TMark mark);
// What a mark looks like and means, for the legend: "wrong: red, struck through".
QString MarkMeaning(TMark mark);

}  // namespace quillsum
