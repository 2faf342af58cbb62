// quillsum-sheet: prints a sheet of column multiplication questions with an answer key.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QtGlobal>

#include "number_text.h"
#include "question_generator.h"
#include "sheet_document.h"
#include "sheet_options.h"
#include "sheet_questions.h"

namespace {

// Qt's notices about its runtime folder mean nothing to a PDF writer; everything else is shown.
void ShowQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths:"))) {
        return;
    }
    std::fprintf(stderr, "%s\n",
                 qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace quillsum;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TSheetArguments parsed = ParseSheetArguments(args);
    if (parsed.Command == TSheetCommand::Help) {
        std::fputs(SheetUsage().c_str(), stdout);
        return 0;
    }
    if (parsed.Command == TSheetCommand::Fail) {
        std::fprintf(stderr, "quillsum-sheet: %s\n", parsed.Error.c_str());
        return 2;
    }
    const TSheetOptions& options = parsed.Options;

    // A command-line tool must run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(ShowQtMessage);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    LoadDecimalSeparator();
    const char separator = options.Separator.value_or(GetDecimalSeparator());
    const std::uint32_t seed = options.Seed.value_or(TickCount());
    std::printf("seed: %u\n", static_cast<unsigned>(seed));
    std::fflush(stdout);

    try {
        const auto questions = DrawSheetQuestions(options, seed, separator);
        const QString error =
            WriteSheetPdf(questions, seed, QString::fromLocal8Bit(options.Output.c_str()));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "quillsum-sheet: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "quillsum-sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
