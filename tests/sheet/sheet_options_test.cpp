/*
 * Runs ParseSheetArguments over two tables of command lines and checks what comes back. Lines that
 * should be accepted are compared option by option with an expected TSheetOptions, which With
 * builds from the defaults so that a row states only its differences. Lines that should be refused
 * must give scFail and an error holding a given piece of text. A last test, outside the tables,
 * covers the precedence of help and version and the option names in the usage text. Rows share no
 * fixture state, so their order doesn't matter.
 */
#include "sheet_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillsum {
namespace {

struct AcceptedCase {
    // Also the tail of the test's name, through the lambda that ends the table, so it must be
    // unique in its table and hold just letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;
    TSheetOptions expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AcceptedCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

// Starts from a default-constructed TSheetOptions, gives it the s.pdf that nearly every row
// passes, then lets change overwrite whatever the row sets. The parameter is a plain function
// pointer, so the lambdas in the table can't capture anything.
TSheetOptions With(void (*change)(TSheetOptions&)) {
    TSheetOptions o;
    o.Output = "s.pdf";
    change(o);
    return o;
}

class SheetArgumentsAccepted : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(SheetArgumentsAccepted, GiveTheseOptions) {
    const AcceptedCase& c = GetParam();
    const TSheetArguments parsed = ParseSheetArguments(c.args);
    // Stops here on any other command, since comparing options after a refusal would only bury the
    // parser's own message.
    ASSERT_EQ(parsed.Command, TSheetCommand::scRun) << c.name << ": " << parsed.Error;
    const TSheetOptions& o = parsed.Options;
    const TSheetOptions& e = c.expected;
    // The fields are compared one at a time, so a failure names the option that is off. A field
    // added to TSheetOptions needs a line here, or a wrong value in it passes unnoticed.
    EXPECT_EQ(o.Questions, e.Questions) << c.name;
    EXPECT_EQ(o.MultiplicandMax, e.MultiplicandMax) << c.name;
    EXPECT_EQ(o.MultiplierMax, e.MultiplierMax) << c.name;
    EXPECT_EQ(o.Decimals, e.Decimals) << c.name;
    EXPECT_EQ(o.Seed, e.Seed) << c.name;
    EXPECT_EQ(o.Separator, e.Separator) << c.name;
    EXPECT_EQ(o.Output, e.Output) << c.name;
    EXPECT_EQ(o.Paper, e.Paper) << c.name;
    EXPECT_EQ(o.LargeBoxes, e.LargeBoxes) << c.name;
    EXPECT_EQ(o.Practice, e.Practice) << c.name;
    EXPECT_EQ(o.Title, e.Title) << c.name;
    EXPECT_EQ(o.Key, e.Key) << c.name;
    EXPECT_EQ(o.Copies, e.Copies) << c.name;
    EXPECT_EQ(o.DifferentCopies, e.DifferentCopies) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SheetArgumentsAccepted,
    ::testing::Values(
        AcceptedCase{"output_alone_gives_the_programs_defaults",
                     {"--output", "s.pdf"},
                     With([](TSheetOptions&) {})},
        AcceptedCase{"every_option",
                     {"--questions", "20", "--multiplicand-max", "99", "--multiplier-max", "9999",
                      "--decimals", "--seed", "7", "--separator", ",", "--output", "s.pdf"},
                     With([](TSheetOptions& o) {
                         o.Questions = 20;
                         o.MultiplicandMax = 99;
                         o.MultiplierMax = 9999;
                         // --decimals takes no value: the word after it, --seed, must still be
                         // read as an option.
                         o.Decimals = true;
                         o.Seed = 7;
                         o.Separator = ',';
                     })},
        AcceptedCase{"values_after_equals_signs",
                     {"--questions=1000", "--multiplier-max=999", "--seed=4294967295",
                      "--separator=;", "--output=s.pdf"},
                     With([](TSheetOptions& o) {
                         o.Questions = 1000;
                         o.MultiplierMax = 999;
                         // 2^32 - 1, the highest seed accepted; the refused table holds the next
                         // number, 4294967296.
                         o.Seed = 4294967295u;
                         o.Separator = ';';
                     })},
        AcceptedCase{"paper_boxes_practice_title_and_no_key",
                     {"--paper", "letter", "--boxes=large", "--practice", "carries", "--title",
                      "  Week 3: times tables  ", "--no-key", "--output", "s.pdf"},
                     With([](TSheetOptions& o) {
                         o.Paper = TSheetPaper::spLetter;
                         o.LargeBoxes = true;
                         o.Practice = TPracticeFocus::pfCarries;
                         // The blanks around the title are dropped, while those between its words
                         // stay.
                         o.Title = "Week 3: times tables";
                         o.Key = TSheetKey::skNone;
                     })},
        AcceptedCase{
            "standard_output_and_the_other_words",
            {"--output", "-", "--paper=a4", "--boxes", "normal", "--practice=decimal-point"},
            With([](TSheetOptions& o) {
                // Replaces the s.pdf set by With. The row also passes a4 and normal yet sets
                // neither Paper nor LargeBoxes, so these two words must give the defaults.
                o.Output = "-";
                o.Practice = TPracticeFocus::pfDecimalPoint;
            })},
        AcceptedCase{"copies_different_and_the_key_after_each",
                     {"--copies", "30", "--different", "--key", "after-each", "--output", "s.pdf"},
                     With([](TSheetOptions& o) {
                         o.Copies = 30;
                         o.DifferentCopies = true;
                         // The next row passes after-all and changes Copies alone, which makes
                         // after-all the default place of the key.
                         o.Key = TSheetKey::skAfterEach;
                     })},
        AcceptedCase{"most_copies_and_every_key_word",
                     {"--copies=100", "--key=after-all", "--output", "s.pdf"},
                     With([](TSheetOptions& o) { o.Copies = 100; })},
        AcceptedCase{"key_none", {"--key", "none", "--output", "s.pdf"}, With([](TSheetOptions& o) {
                         // --key none and --no-key, used in an earlier row, must end in the same
                         // value.
                         o.Key = TSheetKey::skNone;
                     })},
        AcceptedCase{"only_the_answers",
                     {"--copies", "28", "--different", "--key=answers", "--output", "s.pdf"},
                     With([](TSheetOptions& o) {
                         o.Copies = 28;
                         o.DifferentCopies = true;
                         o.Key = TSheetKey::skAnswers;
                     })},
        AcceptedCase{"smallest_count_and_seed_zero",
                     {"--output", "s.pdf", "--questions", "1", "--seed", "0"},
                     With([](TSheetOptions& o) {
                         o.Questions = 1;
                         // Zero is a seed like any other, though zero questions or zero copies are
                         // refused.
                         o.Seed = 0;
                     })}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    // A piece of the expected message, not the whole, so the wording around it can change. It is,
    // for example, the option at fault or the list of values on offer.
    const char* messagePart;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetArgumentsRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SheetArgumentsRefused, FailWithOneClearLine) {
    const RefusedCase& c = GetParam();
    const TSheetArguments parsed = ParseSheetArguments(c.args);
    ASSERT_EQ(parsed.Command, TSheetCommand::scFail) << c.name;
    EXPECT_NE(parsed.Error.find(c.messagePart), std::string::npos)
        << c.name << ": " << parsed.Error;
    // The message must stay on one line even when the refused value holds a line break, as the
    // two-line title in the table below does.
    EXPECT_EQ(parsed.Error.find('\n'), std::string::npos) << c.name << ": " << parsed.Error;
}

// Limits are probed one step outside: 1001 questions, 101 copies, a title of 81 characters, seed
// 4294967296. The rows that omit --output or leave it empty test that rule itself. Besides ranges,
// the table covers repeated options, flags given a value and an option standing where a value
// belongs, as in --output --decimals.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SheetArgumentsRefused,
    ::testing::Values(
        RefusedCase{"no_arguments", {}, "--output"},
        RefusedCase{"no_output", {"--questions", "5"}, "--output"},
        RefusedCase{"empty_output", {"--output="}, "--output"},
        RefusedCase{"unknown_option", {"--pages", "2", "--output", "s.pdf"}, "--pages"},
        RefusedCase{"stray_word", {"extra", "--output", "s.pdf"}, "extra"},
        RefusedCase{"missing_value_at_end", {"--output", "s.pdf", "--seed"}, "--seed needs"},
        RefusedCase{"option_taken_for_a_value", {"--output", "--decimals"}, "--output needs"},
        RefusedCase{"zero_questions", {"--questions", "0", "--output", "s.pdf"}, "--questions"},
        RefusedCase{
            "too_many_questions", {"--questions", "1001", "--output", "s.pdf"}, "1 to 1000"},
        RefusedCase{"signed_count", {"--questions", "+5", "--output", "s.pdf"}, "\"+5\""},
        RefusedCase{
            "fraction_as_count", {"--questions", "2.5", "--output", "s.pdf"}, "--questions"},
        RefusedCase{"count_with_blank", {"--questions", " 5", "--output", "s.pdf"}, "--questions"},
        RefusedCase{"huge_count",
                    {"--questions", "99999999999999999999", "--output", "s.pdf"},
                    "--questions"},
        RefusedCase{"maximum_not_offered",
                    {"--multiplicand-max", "100", "--output", "s.pdf"},
                    "99, 999 or 9999"},
        RefusedCase{"maximum_with_leading_zero",
                    {"--multiplier-max", "0099", "--output", "s.pdf"},
                    "--multiplier-max"},
        RefusedCase{"negative_seed", {"--seed", "-1", "--output", "s.pdf"}, "--seed"},
        RefusedCase{"seed_past_32_bits", {"--seed", "4294967296", "--output", "s.pdf"}, "--seed"},
        RefusedCase{"seed_in_hex", {"--seed", "0x10", "--output", "s.pdf"}, "--seed"},
        RefusedCase{"separator_of_two_characters",
                    {"--separator", ",,", "--output", "s.pdf"},
                    "--separator"},
        RefusedCase{
            "separator_not_7_bit", {"--separator", "\xC2\xB7", "--output", "s.pdf"}, "--separator"},
        RefusedCase{"blank_separator", {"--separator", " ", "--output", "s.pdf"}, "--separator"},
        RefusedCase{"digit_separator", {"--separator", "5", "--output", "s.pdf"}, "--separator"},
        RefusedCase{"decimals_with_value", {"--decimals=yes", "--output", "s.pdf"}, "--decimals"},
        RefusedCase{"paper_not_offered", {"--paper", "a5", "--output", "s.pdf"}, "a4 or letter"},
        RefusedCase{"boxes_not_offered", {"--boxes", "huge", "--output", "s.pdf"}, "--boxes"},
        RefusedCase{"practice_not_offered",
                    {"--practice", "fractions", "--output", "s.pdf"},
                    "one-digit, carries, shift, zeros or decimal-point"},
        RefusedCase{"blank_title", {"--title", "   ", "--output", "s.pdf"}, "--title"},
        RefusedCase{"title_of_two_lines", {"--title", "a\nb", "--output", "s.pdf"}, "--title"},
        RefusedCase{
            "title_too_long", {"--title", std::string(81, 'w'), "--output", "s.pdf"}, "1 to 80"},
        RefusedCase{"no_key_with_value", {"--no-key=1", "--output", "s.pdf"}, "--no-key"},
        RefusedCase{"no_copies", {"--copies", "0", "--output", "s.pdf"}, "1 to 100"},
        RefusedCase{"too_many_copies", {"--copies", "101", "--output", "s.pdf"}, "1 to 100"},
        RefusedCase{"copies_in_words", {"--copies", "two", "--output", "s.pdf"}, "--copies"},
        RefusedCase{"copies_without_a_value",
                    {"--copies", "--different", "--output", "s.pdf"},
                    "--copies needs"},
        RefusedCase{"key_place_not_offered",
                    {"--key", "after-some", "--output", "s.pdf"},
                    "after-all, after-each, answers or none"},
        RefusedCase{"key_and_no_key",
                    {"--key", "none", "--no-key", "--output", "s.pdf"},
                    "--no-key and --key"},
        RefusedCase{
            "different_with_value", {"--different=yes", "--output", "s.pdf"}, "--different"},
        RefusedCase{
            "flag_given_twice", {"--no-key", "--no-key", "--output", "s.pdf"}, "more than once"},
        RefusedCase{"option_given_twice",
                    {"--seed", "1", "--seed", "2", "--output", "s.pdf"},
                    "more than once"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetArguments, HelpWinsOverEverythingElse) {
    // The first list spells out its type because the range-for deduces the element type from it;
    // the bare braces that follow are then converted to the same vector.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"--bogus", "--help"}, {"--output", "s.pdf", "-h"}}) {
        // --bogus is an unknown option, so the request for help has to be honoured before that one
        // ends the parsing with an error.
        EXPECT_EQ(ParseSheetArguments(args).Command, TSheetCommand::scHelp) << args.front();
    }
    EXPECT_EQ(ParseSheetArguments({"--bogus", "--version"}).Command, TSheetCommand::scVersion);
    // Help beats version even when it comes second.
    EXPECT_EQ(ParseSheetArguments({"--version", "--help"}).Command, TSheetCommand::scHelp);
    const std::string usage = SheetUsage();
    // The last entry, after-each, is a value and not an option: the usage has to mention it as
    // well.
    for (const char* option :
         {"--questions", "--multiplicand-max", "--multiplier-max", "--decimals", "--seed",
          "--separator", "--output", "--help", "--paper", "--boxes", "--practice", "--title",
          "--no-key", "--version", "--copies", "--different", "--key", "after-each"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace quillsum
