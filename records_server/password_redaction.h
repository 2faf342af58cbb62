#pragma once
// Takes every password out of a text before it is shown or logged.

#include <QString>

namespace quillsum {

// `text` with the password of any connection URI (scheme://user:secret@) and the value of any
// password parameter (password=secret in a query or in libpq's keyword form) replaced by nothing.
QString RedactPasswords(const QString& text);

}  // namespace quillsum
