#pragma once
// Arrow keys in the worksheet: Left/Right along a row, Up/Down to the next row a pupil writes
// in (partial products, carries, result; the read-only factor rows are passed over). No wrap.

#include <QObject>
#include <vector>

class QLineEdit;

namespace quillsum {

class TWorksheetKeys final : public QObject {
    Q_OBJECT
public:
    // rows: the boxes top to bottom as they stand on screen, each row left to right, all rows
    // equally long; editable[i]: whether Up/Down may land in rows[i]. Watches every box.
    TWorksheetKeys(std::vector<std::vector<QLineEdit*>> rows, std::vector<bool> editable,
                   QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::vector<QLineEdit*>> rows_;
    std::vector<bool> editable_;
};

}  // namespace quillsum
