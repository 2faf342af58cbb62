#include "sheet_options.h"

#include <charconv>
#include <string_view>
#include <system_error>

namespace quillsum {
namespace {

constexpr std::int32_t kMaxQuestions = 1000;

// Plain decimal digits only: no sign, blank, prefix or trailing text.
template <typename T>
std::optional<T> ReadWhole(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    T value{};
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> ReadMaximum(std::string_view text) {
    const auto value = ReadWhole<std::int32_t>(text);
    if (value && (*value == 99 || *value == 999 || *value == 9999) && text[0] != '0') {
        return value;
    }
    return std::nullopt;
}

TSheetArguments Failure(std::string message) {
    TSheetArguments out;
    out.Command = TSheetCommand::Fail;
    out.Error = std::move(message);
    return out;
}

}  // namespace

TSheetArguments ParseSheetArguments(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            TSheetArguments out;
            out.Command = TSheetCommand::Help;
            return out;
        }
    }

    TSheetOptions options;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const bool known = name == "--questions" || name == "--multiplicand-max" ||
                           name == "--multiplier-max" || name == "--decimals" || name == "--seed" ||
                           name == "--separator" || name == "--output";
        if (!known) {
            return Failure("unknown argument \"" + args[i] + "\" (try --help)");
        }
        for (const std::string& s : seen) {
            if (s == name) {
                return Failure(name + " is given more than once");
            }
        }
        seen.push_back(name);

        if (name == "--decimals") {
            if (inlineValue) {
                return Failure("--decimals takes no value");
            }
            options.Decimals = true;
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[++i];
        } else {
            return Failure(name + " needs a value");
        }

        if (name == "--questions") {
            const auto n = ReadWhole<std::int32_t>(value);
            if (!n || *n < 1 || *n > kMaxQuestions) {
                return Failure("--questions must be a whole number from 1 to 1000, not \"" + value +
                               "\"");
            }
            options.Questions = *n;
        } else if (name == "--multiplicand-max" || name == "--multiplier-max") {
            const auto max = ReadMaximum(value);
            if (!max) {
                return Failure(name + " must be 99, 999 or 9999, not \"" + value + "\"");
            }
            (name == "--multiplicand-max" ? options.MultiplicandMax : options.MultiplierMax) = *max;
        } else if (name == "--seed") {
            const auto seed = ReadWhole<std::uint32_t>(value);
            if (!seed) {
                return Failure("--seed must be a whole number from 0 to 4294967295, not \"" +
                               value + "\"");
            }
            options.Seed = *seed;
        } else if (name == "--separator") {
            // A blank would vanish on paper and a digit would make numbers ambiguous.
            const bool usable = value.size() == 1 && value[0] > ' ' && value[0] < 0x7F &&
                                !(value[0] >= '0' && value[0] <= '9');
            if (!usable) {
                return Failure(
                    "--separator must be one visible 7-bit character other than a digit, not \"" +
                    value + "\"");
            }
            options.Separator = value[0];
        } else {
            if (value.empty()) {
                return Failure("--output needs a file name");
            }
            options.Output = value;
        }
    }
    if (options.Output.empty()) {
        return Failure("--output FILE.pdf is required (try --help)");
    }
    TSheetArguments out;
    out.Command = TSheetCommand::Run;
    out.Options = options;
    return out;
}

std::string SheetUsage() {
    return "Usage: quillsum-sheet [--questions N] [--multiplicand-max 99|999|9999]\n"
           "                      [--multiplier-max 99|999|9999] [--decimals] [--seed S]\n"
           "                      [--separator CHAR] --output FILE.pdf\n"
           "\n"
           "Writes a printable A4 sheet of column multiplication questions, followed by\n"
           "answer-key pages with the full working of every question.\n"
           "\n"
           "  --questions N         questions on the sheet, 1 to 1000 (default 10)\n"
           "  --multiplicand-max M  largest whole multiplicand: 99, 999 or 9999 (default 9999)\n"
           "  --multiplier-max M    largest whole multiplier: 99, 999 or 9999 (default 99)\n"
           "  --decimals            also draw decimal factors with up to three decimals\n"
           "  --seed S              draw from this seed (0 to 4294967295) to repeat a sheet;\n"
           "                        without it the seed is taken from the clock\n"
           "  --separator CHAR      decimal separator (default: the user's regional one)\n"
           "  --output FILE.pdf     where to write the sheet (required)\n"
           "  --help                show this text\n"
           "\n"
           "The seed used is printed as \"seed: S\".\n";
}

}  // namespace quillsum
