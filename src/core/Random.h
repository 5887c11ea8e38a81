#pragma once

#include <cstdint>
#include <optional>

namespace caromba
{

// The classic Pascal generator: seed := seed * 134775813 + 1 (mod 2^32), and
// Random(n) is the high 32 bits of seed * n, so a seed gives the same run everywhere.

// The generator's state.
extern std::uint32_t RandSeed;

// Seeds from the local time of day, or from the fixed seed when one is set.
void Randomize();

// A fixed seed for every later Randomize (the headless renderer's --seed), or none.
void setFixedSeed(std::optional<std::uint32_t> seed);
std::optional<std::uint32_t> fixedSeed();

// A number in 0 .. n-1. For n <= 0 (hand-edited settings, tiny screens) it is 0; the
// generator still advances so that later draws keep their order.
std::int32_t Random(std::int32_t n);

} // namespace caromba
