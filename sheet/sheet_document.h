#pragma once
// Lays a sheet's questions out on A4 pages and writes them, with an answer key, as one PDF.

#include <cstdint>
#include <vector>

#include <QString>

#include "column_working.h"

namespace quillsum {

// Question pages (each question an empty grid holding only its factors and the sign), then
// answer-key pages with the full working. The file appears only when complete: on failure
// nothing is left at path and the reason is returned; an empty text means success.
// Needs a QGuiApplication.
QString WriteSheetPdf(const std::vector<TColumnWorking>& questions, std::uint32_t seed,
                      const QString& path);

}  // namespace quillsum
