/*
 * Gives assistive technology its view of the help window through a factory that Qt asks for an
 * accessible object per widget. The window gets a plain accessible object with the window role;
 * its text box gets one that also implements the text interface. That object stores no text or
 * caret of its own: each call reads or moves the box's live cursor, and incoming offsets are first
 * brought into the text's range.
 */
#include "help_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "quillsum_help.h"

namespace quillsum {
namespace {

// The help text as a document: the text interface over the box's plain text, read only.
class THelpTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit THelpTextAccessible(QPlainTextEdit* edit)
        : QAccessibleWidget(edit, QAccessible::Document) {}

    // Both bases name a text(); the widget's one gives name and description.
    using QAccessibleWidget::text;

    // Clients reach the text methods through this cast alone; the widget base does not know that
    // this class implements them, so other types go on to it.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = Edit()->textCursor();
        // The box has at most one selection, so index 0 is the only one that can exist; for others
        // both offsets come back as 0.
        if (selectionIndex != 0 || !cursor.hasSelection()) {
            *startOffset = 0;
            *endOffset = 0;
            return;
        }
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
    // With room for one selection, adding one replaces the current one.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            QTextCursor cursor = Edit()->textCursor();
            // Drops the anchor and leaves the caret where it is.
            cursor.clearSelection();
            Edit()->setTextCursor(cursor);
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) {
            return;
        }
        // textCursor() returns a copy, so the box changes only when the cursor is set back.
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(Clamped(startOffset));
        // The first position is the anchor and this one the caret: offsets 2 and 5 select three
        // characters with the caret at 5, while 5 and 2 select the same three with the caret at 2.
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
    }

    int cursorPosition() const override { return Edit()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(Clamped(position));
        Edit()->setTextCursor(cursor);
    }

    QString text(int startOffset, int endOffset) const override {
        const int start = Clamped(startOffset);
        // An end past the text is cut off: with 10 characters, offsets 8 and 20 give the last two.
        return Edit()->toPlainText().mid(start, Clamped(endOffset) - start);
    }
    // Counted in UTF-16 units, as cursor positions are, so a character outside the basic plane
    // counts as two. The text is built anew for each call.
    int characterCount() const override { return static_cast<int>(Edit()->toPlainText().size()); }

    QRect characterRect(int offset) const override {
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(Clamped(offset));
        QRect place = Edit()->cursorRect(cursor);
        const QString character = text(offset, offset + 1);
        // The caret's rectangle is only as wide as the caret, so the character's advance replaces
        // its width; at the end of the text there is no character and the width is 0.
        place.setWidth(QFontMetrics(Edit()->font()).horizontalAdvance(character));
        return QRect(Edit()->viewport()->mapToGlobal(place.topLeft()), place.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Edit()->viewport()->mapFromGlobal(point);
        // Points come in screen coordinates. Outside the visible text area there is no offset;
        // inside it, the nearest caret position is taken.
        if (!Edit()->viewport()->rect().contains(local)) {
            return -1;
        }
        return Edit()->cursorForPosition(local).position();
    }
    // Scrolls by way of the caret, so the range also becomes the selection and replaces the one
    // before.
    void scrollToSubstring(int startIndex, int endIndex) override {
        setSelection(0, startIndex, endIndex);
        Edit()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // One run of plain text without attributes of its own.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    // The cast holds because the constructor accepts nothing but a QPlainTextEdit.
    QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(widget()); }
    int Clamped(int offset) const {
        const int count = characterCount();
        // A negative offset means the end, as does one past it: with 10 characters, -1 and 12 both
        // become 10. The end itself is a valid caret position.
        if (offset < 0 || offset > count) {
            return count;
        }
        return offset;
    }
};

// Qt asks with the object's own class name first and then with those of its base classes. A null
// answer leaves the object to other factories and to Qt's built-in ones.
QAccessibleInterface* HelpAccessible(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(TfHelp::staticMetaObject.className())) {
        // A plain widget would reach screen readers as a filler.
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // The window's one text box; known by its parent, which it has from its first moment.
    if (className == QLatin1String("QPlainTextEdit") &&
        qobject_cast<TfHelp*>(widget->parentWidget()) != nullptr) {
        return new THelpTextAccessible(static_cast<QPlainTextEdit*>(widget));
    }
    return nullptr;
}

}  // namespace

void InstallHelpAccessibility() {
    // The initialiser of a local static runs once, so repeated calls install nothing more; the
    // comma turns the void call into a bool.
    static const bool installed = (QAccessible::installFactory(&HelpAccessible), true);
    Q_UNUSED(installed);
}

}  // namespace quillsum
