/*
 * Joins the main window's title from a fixed name and the parts that are given.
 */
#include "window_title.h"

namespace quillsum {

QString WindowTitle(const std::optional<QString>& pupil, std::optional<TPracticeFocus> practice) {
    QString title = QStringLiteral("Arithmetic trainer");
    // An empty name still adds its dash; only a missing one adds nothing.
    if (pupil) {
        title += QStringLiteral(" - ") + *pupil;
    }
    if (practice) {
        const std::string_view caption = PracticeFocusCaption(*practice);
        title += QStringLiteral(" - practice: ") +
                 QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    return title;
}

}  // namespace quillsum
