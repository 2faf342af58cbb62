// quillsum-sheet: prints a sheet of column multiplication questions with an answer key.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <QBuffer>
#include <QGuiApplication>
#include <QtGlobal>

#include "console_text.h"
#include "number_text.h"
#include "practice_focus.h"
#include "question_generator.h"
#include "sheet_document.h"
#include "sheet_options.h"
#include "sheet_questions.h"
#include "tool_arguments.h"

namespace {

// Windows' arguments arrive as UTF-8 (ToolArguments), and its console is written in UTF-16 from
// UTF-8; elsewhere both are in the locale's own encoding, as the system hands them over.
QString FromArgument(const std::string& argument) {
#ifdef _WIN32
    return QString::fromStdString(argument);
#else
    return QString::fromLocal8Bit(argument.c_str());
#endif
}

void Say(std::FILE* stream, const QString& line) {
#ifdef _WIN32
    const QByteArray text = (line + u'\n').toUtf8();
#else
    const QByteArray text = (line + u'\n').toLocal8Bit();
#endif
    quillsum::WriteText(stream, std::string_view(text.constData(), text.size()));
}

// Qt's notices about its runtime folder mean nothing to a PDF writer; everything else is shown.
void ShowQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths:"))) {
        return;
    }
    Say(stderr, qFormatLogMessage(type, context, message));
}

// The whole PDF is made first so that a failure never leaves half a file in a pipe.
QString WriteToStandardOutput(const std::vector<quillsum::TSheetCopy>& sheets,
                              const quillsum::TSheetLayout& layout, QPageSize::PageSizeId paper) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QString error = quillsum::WriteSheetPdf(sheets, layout, paper, buffer);
    if (!error.isEmpty()) {
        return QStringLiteral("cannot write standard output: %1").arg(error);
    }
    const QByteArray& bytes = buffer.data();
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) !=
            static_cast<std::size_t>(bytes.size()) ||
        std::fflush(stdout) != 0) {
        return QStringLiteral("cannot write standard output");
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace quillsum;
#ifdef _WIN32
    // Windows' C runtime would write each \n as \r\n: a PDF on standard output must pass
    // unchanged, and the lines are the same as on the other platforms.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::vector<std::string> args = ToolArguments(argc, argv);
    const TSheetArguments parsed = ParseSheetArguments(args);
    if (parsed.Command == TSheetCommand::scHelp) {
        WriteText(stdout, SheetUsage());
        return 0;
    }
    if (parsed.Command == TSheetCommand::scVersion) {
        std::puts("quillsum-sheet " QUILLSUM_VERSION);
        return 0;
    }
    if (parsed.Command == TSheetCommand::scFail) {
        WriteText(stderr, "quillsum-sheet: " + parsed.Error + '\n');
        return 2;
    }
    const TSheetOptions& options = parsed.Options;
    const bool toStandardOutput = options.Output == "-";

    // A command-line tool must run without a display. Windows always has one, and its own
    // platform is the one that sees the installed fonts; no window, so no DPI scaling wanted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
#ifdef Q_OS_WIN
        qputenv("QT_QPA_PLATFORM", "windows:dpiawareness=1");
#else
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    }
    qInstallMessageHandler(ShowQtMessage);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    LoadDecimalSeparator();
    const char separator = options.Separator.value_or(GetDecimalSeparator());
    const std::uint32_t seed = options.Seed.value_or(TickCount());
    // Standard output may be the PDF itself.
    std::FILE* seedStream = toStandardOutput ? stderr : stdout;
    std::fprintf(seedStream, "seed: %u\n", static_cast<unsigned>(seed));
    std::fflush(seedStream);

    const TSheetLayout layout = SheetLayoutFor(options);
    const QPageSize::PageSizeId paper =
        options.Paper == TSheetPaper::spLetter ? QPageSize::Letter : QPageSize::A4;

    try {
        const auto sheets = DrawSheets(options, seed, separator);
        const QString error =
            toStandardOutput ? WriteToStandardOutput(sheets, layout, paper)
                             : WriteSheetPdf(sheets, layout, paper, FromArgument(options.Output));
        if (!error.isEmpty()) {
            Say(stderr, QStringLiteral("quillsum-sheet: ") + error);
            return 1;
        }
    } catch (const std::invalid_argument& e) {
        WriteText(stderr, std::string("quillsum-sheet: ") + e.what() + '\n');
        return 1;
    }
    return 0;
}
