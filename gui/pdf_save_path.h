#pragma once
// Where a PDF that the user saves goes: the worksheet's and the pupil report's alike.

#include <QString>

class QWidget;

namespace quillsum {

// Asks with a save dialog (object name objectName) opened in Documents, where the exports go too
// (the home folder when there is none), proposing fileName; empty when the user cancels. In the
// browser nothing is asked: a path in the page's memory, which FinishPdfSave hands over.
QString AskPdfSavePath(QWidget* parent, const QString& caption, const QString& objectName,
                       const QString& fileName);
// After the PDF is written at path: in the browser it is offered as a download; elsewhere it
// stays where the user chose.
void FinishPdfSave(const QString& path);

}  // namespace quillsum
