// The engine's hot paths: number text of products, the drawing of questions, the column working
// and the review of a pupil's working.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "column_working.h"
#include "number_text.h"
#include "practice.h"
#include "question_generator.h"
#include "test_state.h"
#include "working_review.h"
#include "worksheet.h"

namespace {

// Products of two decimal factors drawn as the program draws them: up to 9999, 1 to 3 decimals.
const std::vector<double>& Products() {
    static const std::vector<double> products = [] {
        constexpr double kPowers[] = {10.0, 100.0, 1000.0};
        std::mt19937 draw(12345u);
        std::uniform_int_distribution<int> whole(1, 9999);
        std::uniform_int_distribution<int> decimals(0, 2);
        std::vector<double> out(4096);
        for (double& p : out) {
            const double a = whole(draw) / kPowers[decimals(draw)];
            const double b = whole(draw) / kPowers[decimals(draw)];
            p = a * b;
        }
        return out;
    }();
    return products;
}

void BM_NumberToText_Product(benchmark::State& state) {
    const auto& products = Products();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillsum::NumberToText(products[i], '.'));
        i = (i + 1) % products.size();
    }
}
BENCHMARK(BM_NumberToText_Product);

// The bound NumberToText is measured against: plain 15-digit general formatting.
void BM_ToChars_Baseline(benchmark::State& state) {
    const auto& products = Products();
    std::array<char, 32> buf;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), products[i],
                                       std::chars_format::general, 15);
        benchmark::DoNotOptimize(res.ptr);
        benchmark::ClobberMemory();
        i = (i + 1) % products.size();
    }
}
BENCHMARK(BM_ToChars_Baseline);

void RunMakeQuestion(benchmark::State& state, quillsum::TTestState options) {
    quillsum::SeedRandom(2021u);
    for (auto _ : state) {
        quillsum::MakeQuestion(options);
        benchmark::DoNotOptimize(options.Product);
    }
}

void BM_MakeQuestion_Default(benchmark::State& state) {
    quillsum::TTestState options;
    options.SetDefaults();
    RunMakeQuestion(state, options);
}
BENCHMARK(BM_MakeQuestion_Default);

void BM_MakeQuestion_Hardest(benchmark::State& state) {
    quillsum::TTestState options;
    options.SetDefaults();
    options.SetMultiplicandMax(9999);
    options.SetMultiplierMax(9999);
    options.SetDecimalNumbers(true);
    RunMakeQuestion(state, options);
}
BENCHMARK(BM_MakeQuestion_Hardest);

// The answer key of a four-row question: what the review builds on.
void BM_MakeColumnWorking(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillsum::MakeColumnWorking(12.34, 5.678, '.'));
    }
}
BENCHMARK(BM_MakeColumnWorking);

// A wrong four-row working of 12.34 x 5.678: a carry left out in row 3, row 5 not shifted,
// the result's point misplaced.
void BM_ReviewWorking(benchmark::State& state) {
    quillsum::TWorksheet sheet;
    const std::array<const char*, 6> table = {"   12.34", "   5.678", "    8642",
                                              "   8638 ", "    7404", " 6170   "};
    const char* result = "7006.652";
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 8; ++c) {
            const char ch = table[static_cast<std::size_t>(r - 1)][c - 1];
            sheet.Table(r, c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
        }
    }
    for (int c = 1; c <= 8; ++c) {
        sheet.ResultRow(c).SetText(std::string(1, result[c - 1]));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillsum::ReviewWorking(sheet, 12.34, 5.678, '.'));
    }
}
BENCHMARK(BM_ReviewWorking);

// One practice question of each focus (the argument: its place in kPracticeFoci), default
// options: the rejection draws must stay cheap next to the normal draw.
void BM_MakePracticeQuestion(benchmark::State& state) {
    quillsum::TTestState options;
    options.SetDefaults();
    const auto focus = quillsum::kPracticeFoci[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(quillsum::PracticeFocusName(focus)));
    quillsum::SeedRandom(2021u);
    for (auto _ : state) {
        quillsum::MakePracticeQuestion(options, focus);
        benchmark::DoNotOptimize(options.Product);
    }
}
BENCHMARK(BM_MakePracticeQuestion)->DenseRange(0, 4);

}  // namespace
