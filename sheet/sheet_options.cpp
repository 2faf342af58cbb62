/*
 * Turns the words of the command line into one TSheetArguments: a request for help or the version,
 * an error text, or checked options to run with. ParseSheetArguments looks for help and version
 * first, then for missing values, lets QCommandLineParser split the words, and finally checks each
 * value given. The first problem found ends the work through Failure, so one call reports one
 * error. Nothing is printed here; the caller acts on Command and writes the texts.
 */
#include "sheet_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace quillsum {
namespace {

// Counted in QString's UTF-16 units, so a character written with two of them counts twice.
constexpr qsizetype kMaxTitle = 80;

// Plain decimal digits only: no sign, blank, prefix or trailing text.
template <typename T>
std::optional<T> ReadWhole(std::string_view text) {
    // from_chars alone would take a minus sign for a signed type and stop quietly at trailing
    // text, so anything but digits is refused first. Leading zeros pass: "007" reads as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    T value{};
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // With digits only, this catches numbers too large for T, such as 4294967296 for a
    // std::uint32_t.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Takes the three limits only as they are normally written: "099" reads as 99 but is refused for
// its leading zero. Looking at text[0] is possible because ReadWhole gives no value for an empty
// text.
std::optional<std::int32_t> ReadMaximum(std::string_view text) {
    const auto value = ReadWhole<std::int32_t>(text);
    if (value && (*value == 99 || *value == 999 || *value == 9999) && text[0] != '0') {
        return value;
    }
    return std::nullopt;
}

// The message goes without program name and line end, which main adds before it exits with status
// 2.
TSheetArguments Failure(std::string message) {
    TSheetArguments out;
    out.Command = TSheetCommand::scFail;
    out.Error = std::move(message);
    return out;
}

}  // namespace

TSheetArguments ParseSheetArguments(const std::vector<std::string>& args) {
    // Help wins over everything else, even over mistakes in other words and over an earlier
    // --version, which is why it has a loop of its own. The word counts wherever it stands:
    // "--title -h" shows the help too.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            TSheetArguments out;
            out.Command = TSheetCommand::scHelp;
            return out;
        }
    }
    for (const std::string& arg : args) {
        if (arg == "--version") {
            TSheetArguments out;
            out.Command = TSheetCommand::scVersion;
            return out;
        }
    }

    // The parser would take "--decimals" in "--output --decimals" for the file name; an option
    // word is never a value here.
    const std::vector<std::string> withValue = {
        "--questions", "--multiplicand-max", "--multiplier-max", "--seed",
        "--separator", "--output",           "--paper",          "--boxes",
        "--title",     "--practice",         "--copies",         "--key"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool takesValue =
            std::find(withValue.begin(), withValue.end(), args[i]) != withValue.end();
        // Only two dashes mark an option word, so "--output -" passes. The form with an equals
        // sign is not matched here, and so a title that starts with dashes can be given as
        // "--title=--x".
        if (takesValue && (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)) {
            return Failure(args[i] + " needs a value");
        }
    }

    QCommandLineParser parser;
    // Makes "-copies 3" mean the same as "--copies 3" instead of a string of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const std::string& name : withValue) {
        // The parser wants names without their dashes. It is the value name, here "value", that
        // makes an option take a value; the flags below have none.
        parser.addOption(QCommandLineOption(QString::fromStdString(name.substr(2)), QString(),
                                            QStringLiteral("value")));
    }
    for (const char* flag : {"decimals", "no-key", "different"}) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(flag)));
    }
    // The parser skips the first entry as the program's name, so one is put in front of the
    // arguments.
    QStringList list{QStringLiteral("quillsum-sheet")};
    for (const std::string& arg : args) {
        list << QString::fromStdString(arg);
    }
    // parse() hands errors back, where process() would print them and end the program.
    if (!parser.parse(list)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // Quote the word as typed, dashes and all.
            const std::string name = unknown.front().toStdString();
            std::string typed = "--" + name;
            for (const std::string& arg : args) {
                const auto start = arg.find_first_not_of('-');
                // The parser gives the name without dashes or value, so each word is cut down the
                // same way to compare. For "-colour=red" start is 1 and the "=" is at 7, which
                // leaves the 6 letters of "colour", and "-colour" is quoted. Without a "=" the
                // count is huge and substr runs to the end.
                if (start > 0 && start != std::string::npos &&
                    arg.substr(start, arg.find('=') - start) == name) {
                    typed = arg.substr(0, arg.find('='));
                    break;
                }
            }
            return Failure("unknown argument \"" + typed + "\" (try --help)");
        }
        // Other mistakes, such as a value given to a flag ("--decimals=yes"), keep the parser's
        // own wording.
        return Failure(parser.errorText().toStdString());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Failure("unknown argument \"" + parser.positionalArguments().front().toStdString() +
                       "\" (try --help)");
    }
    const QStringList given = parser.optionNames();
    // The parser lists a name once for each time it was given, and value() would return the last
    // one; a repeated option is refused instead of one value silently winning.
    for (const QString& name : given) {
        if (given.count(name) > 1) {
            return Failure("--" + name.toStdString() + " is given more than once");
        }
    }

    TSheetOptions options;
    options.Decimals = parser.isSet(QStringLiteral("decimals"));
    options.DifferentCopies = parser.isSet(QStringLiteral("different"));
    // Settled before the loop, so the order of the words does not matter. The pair is refused even
    // as "--no-key --key none".
    if (parser.isSet(QStringLiteral("no-key"))) {
        if (parser.isSet(QStringLiteral("key"))) {
            return Failure("--no-key and --key cannot be given together");
        }
        options.Key = TSheetKey::skNone;
    }
    for (const QString& qname : given) {
        const std::string name = "--" + qname.toStdString();
        const std::string value = parser.value(qname).toStdString();
        // The flags are dealt with above. Without this they would fall through to the last branch,
        // which takes its value for the output file.
        if (name == "--decimals" || name == "--no-key" || name == "--different") {
            continue;
        }
        if (name == "--questions") {
            const auto n = ReadWhole<std::int32_t>(value);
            // The message spells out the limits by hand, so it must change along with the
            // constants; the same goes for --copies.
            if (!n || *n < kFewestSheetQuestions || *n > kMostDrawnQuestions) {
                return Failure("--questions must be a whole number from 1 to 1000, not \"" + value +
                               "\"");
            }
            options.Questions = *n;
        } else if (name == "--copies") {
            const auto n = ReadWhole<std::int32_t>(value);
            if (!n || *n < 1 || *n > kSheetMostCopies) {
                return Failure("--copies must be a whole number from 1 to 100, not \"" + value +
                               "\"");
            }
            options.Copies = *n;
        } else if (name == "--key") {
            if (value == "after-all") {
                options.Key = TSheetKey::skAfterAll;
            } else if (value == "after-each") {
                options.Key = TSheetKey::skAfterEach;
            } else if (value == "none") {
                options.Key = TSheetKey::skNone;
            } else if (value == "answers") {
                options.Key = TSheetKey::skAnswers;
            } else {
                return Failure("--key must be after-all, after-each, answers or none, not \"" +
                               value + "\"");
            }
        } else if (name == "--multiplicand-max" || name == "--multiplier-max") {
            const auto max = ReadMaximum(value);
            if (!max) {
                return Failure(name + " must be 99, 999 or 9999, not \"" + value + "\"");
            }
            (name == "--multiplicand-max" ? options.MultiplicandMax : options.MultiplierMax) = *max;
        } else if (name == "--seed") {
            const auto seed = ReadWhole<std::uint32_t>(value);
            // Any 32-bit value is a valid seed, 0 included, so a failed read is the only error.
            if (!seed) {
                return Failure("--seed must be a whole number from 0 to 4294967295, not \"" +
                               value + "\"");
            }
            options.Seed = *seed;
        } else if (name == "--separator") {
            // A blank would vanish on paper and a digit would make numbers ambiguous.
            const bool usable = value.size() == 1 && value[0] > ' ' && value[0] < 0x7F &&
                                !(value[0] >= '0' && value[0] <= '9');
            // The length is in bytes, so a character that takes several in UTF-8 is refused as
            // well. 0x7F is itself a control character and stays out.
            if (!usable) {
                return Failure(
                    "--separator must be one visible 7-bit character other than a digit, not \"" +
                    value + "\"");
            }
            options.Separator = value[0];
        } else if (name == "--paper") {
            if (value != "a4" && value != "letter") {
                return Failure("--paper must be a4 or letter, not \"" + value + "\"");
            }
            options.Paper = value == "a4" ? TSheetPaper::spA4 : TSheetPaper::spLetter;
        } else if (name == "--boxes") {
            if (value != "normal" && value != "large") {
                return Failure("--boxes must be normal or large, not \"" + value + "\"");
            }
            options.LargeBoxes = value == "large";
        } else if (name == "--practice") {
            const auto focus = PracticeFocusFromName(value);
            if (!focus) {
                return Failure(
                    "--practice must be one-digit, carries, shift, zeros or decimal-point, not \"" +
                    value + "\"");
            }
            options.Practice = focus;
        } else if (name == "--title") {
            // One line that fits a page header; control characters would not print.
            const QString title = parser.value(qname).trimmed();
            const bool printable = std::none_of(title.begin(), title.end(), [](QChar c) {
                return c.category() == QChar::Other_Control;
            });
            if (title.isEmpty() || title.size() > kMaxTitle || !printable) {
                return Failure("--title must be one line of 1 to 80 printable characters");
            }
            options.Title = title.toStdString();
        } else {
            // The branch for --output, and for any name not tested above: a new option needs its
            // own branch before this one. An empty value comes from "--output=" or an empty word.
            if (value.empty()) {
                return Failure("--output needs a file name");
            }
            options.Output = value;
        }
    }
    // The loop refuses an empty name, so Output is empty here only when --output was not given. As
    // this comes last, a bad value elsewhere is reported first.
    if (options.Output.empty()) {
        return Failure("--output FILE.pdf is required (try --help)");
    }
    TSheetArguments out;
    out.Command = TSheetCommand::scRun;
    out.Options = options;
    return out;
}

// Limits, defaults and choices are written out by hand, so a change to the checks in
// ParseSheetArguments has to be made here too. The text ends with its own line break, and main
// writes it as it is.
std::string SheetUsage() {
    return "Usage: quillsum-sheet [--questions N] [--multiplicand-max 99|999|9999]\n"
           "                      [--multiplier-max 99|999|9999] [--decimals] [--seed S]\n"
           "                      [--separator CHAR] [--paper a4|letter] [--boxes normal|large]\n"
           "                      [--practice FOCUS] [--title TEXT] [--copies N] [--different]\n"
           "                      [--key after-all|after-each|answers|none] [--no-key]\n"
           "                      --output FILE.pdf|-\n"
           "\n"
           "Writes a printable sheet of column multiplication questions, followed by\n"
           "answer-key pages with the full working of every question.\n"
           "\n"
           "  --questions N         questions on the sheet, 1 to 1000 (default 10)\n"
           "  --multiplicand-max M  largest whole multiplicand: 99, 999 or 9999 (default 9999)\n"
           "  --multiplier-max M    largest whole multiplier: 99, 999 or 9999 (default 99)\n"
           "  --decimals            also draw decimal factors with up to three decimals\n"
           "  --seed S              draw from this seed (0 to 4294967295) to repeat a sheet;\n"
           "                        without it the seed is taken from the clock\n"
           "  --separator CHAR      decimal separator (default: the user's regional one)\n"
           "  --paper P             a4 (default) or letter\n"
           "  --boxes B             normal (default) or large: boxes half again as big\n"
           "  --practice FOCUS      questions that practise one step: one-digit, carries,\n"
           "                        shift, zeros or decimal-point\n"
           "  --title TEXT          the sheet's heading (default \"Column multiplication\")\n"
           "  --copies N            pupil copies, 1 to 100 (default 1), all with the same\n"
           "                        questions and one key unless --different\n"
           "  --different           each copy its own questions: copy K is drawn from seed\n"
           "                        S+K-1 and headed \"Sheet K\", as is its answer key\n"
           "  --key WHERE           where the answer key goes: after-all (default, after\n"
           "                        every pupil copy), after-each (after each copy),\n"
           "                        answers (only the answers of every sheet, one compact\n"
           "                        list after every pupil copy) or none\n"
           "  --no-key              leave out the answer key (the same as --key none)\n"
           "  --output FILE.pdf     where to write the sheet (required); - for standard output\n"
           "  --version             show the version\n"
           "  --help                show this text\n"
           "\n"
           "The seed used is printed as \"seed: S\" (on standard error with --output -).\n";
}

}  // namespace quillsum
