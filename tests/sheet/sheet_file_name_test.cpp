// The file name proposed for a sheet from its title.

#include <gtest/gtest.h>

#include "sheet_file_name.h"

namespace quillsum {
namespace {

TEST(SheetFileName, TheTitleMadeANameEverySystemTakes) {
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"Week 3", "Week 3.pdf"},
        {"Übung für 4a: Woche 3", "Übung für 4a- Woche 3.pdf"},
        {"4/b and 4\\c", "4-b and 4-c.pdf"},
        {"What? *All* <of> \"them\" | now", "What- -All- -of- -them- - now.pdf"},
        {"  many   spaces  ", "many spaces.pdf"},
        {"Ends in dots...", "Ends in dots.pdf"},
        {"tab\tand\nline", "tab-and-line.pdf"},
        {"", "worksheet.pdf"},
        {"   ", "worksheet.pdf"},
        {"...", "worksheet.pdf"},
        {"😀 Smile", "😀 Smile.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetFileName(QString::fromUtf8(c.title), QStringLiteral(".pdf")).toStdString(),
                  c.name)
            << c.title;
    }
}

TEST(SheetFileName, ALongTitleIsCutWithoutSplittingACharacter) {
    const QString long99 = QString(99, u'a');
    // The 100th character is an emoji of two halves: it goes whole or not at all.
    const QString name = SheetFileName(long99 + QString::fromUtf8("😀b"), QStringLiteral(".pdf"));
    EXPECT_EQ(name, long99 + QStringLiteral(".pdf"));
    EXPECT_EQ(SheetFileName(QString(150, u'z'), QString()).size(), 100);
}

}  // namespace
}  // namespace quillsum
