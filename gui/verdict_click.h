#pragma once
// The verdict picture as the way into the review: a click on it, or Enter or Space while it has
// the focus, asks for the review. Only while it is on; the picture's place and size stay as
// they are.

#include <QObject>

class QLabel;

namespace quillsum {

class TVerdictClick final : public QObject {
    Q_OBJECT
public:
    explicit TVerdictClick(QLabel* picture);

    // On: the tooltip "What went wrong?", a pointing hand and a click focus (never a Tab stop).
    void SetOn(bool on);
    bool IsOn() const { return on_; }

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* picture_;
    bool on_ = false;
};

}  // namespace quillsum
