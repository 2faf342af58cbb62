#pragma once
// A notice that a screen reader speaks the moment it appears, without taking the focus: for
// what changes on the screen while the focus stays where it is. Nothing of it is seen.

#include <QWidget>

namespace quillsum {

class TSpokenNotice final : public QWidget {
    Q_OBJECT
public:
    explicit TSpokenNotice(QWidget* parent);

    // Speaks text now: the notice appears anew with it as its name.
    void Say(const QString& text);
    // What the notice said last; empty at first.
    QString Said() const { return accessibleName(); }
};

}  // namespace quillsum
