#pragma once
// The browser's build cannot write where the user picks: a file is written into the page's
// memory first and then handed to the browser, which saves it as a download.

#include <QString>

namespace quillsum {

// A path in the page's memory for a file that will be downloaded under this name (a "/" or "\"
// in it made "-"); whatever an earlier download left there is gone.
QString DownloadPath(QString name);
// Hands the file to the browser as a download under its own name and removes it.
void OfferDownload(const QString& path);

}  // namespace quillsum
