#pragma once
// The process-wide random source and the drawing of questions.

#include <cstdint>
#include <random>

#include "platform.h"  // TickCount

namespace quillsum {

struct TTestState;

// Reference MT19937 seeding from one 32-bit value.
void SeedRandom(std::uint32_t seed);

// While one lives, the process-wide source draws from seed; when it ends, the source goes on
// exactly where it was, so a sheet drawn meanwhile leaves the running test's questions alone.
class TScopedSeed {
public:
    explicit TScopedSeed(std::uint32_t seed);
    ~TScopedSeed();
    TScopedSeed(const TScopedSeed&) = delete;
    TScopedSeed& operator=(const TScopedSeed&) = delete;

private:
    std::mt19937 saved_;
};

// Uniform in 0..n-1 from one output (the high 32 bits of u * n). n >= 1.
std::int32_t RandomInt(std::int32_t n);

// Uniform in 0..n-1 from two outputs (low word first, 63 bits) modulo n. n >= 1.
std::int64_t RandomInt64(std::int64_t n);

// Draws factors until neither factor nor the product ends in 0, the product fits 8 columns
// and its text is positional; writes Multiplicand, Multiplier and Product only.
void MakeQuestion(TTestState& state);

}  // namespace quillsum
