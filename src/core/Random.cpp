/*
 * Keeps the generator's one state word, which Randomize sets and every Random call advances. A
 * fixed seed takes effect at the next Randomize, not when it is set.
 */
#include "core/Random.h"

#include <ctime>
#include <sys/time.h>

namespace caromba
{

std::uint32_t RandSeed = 0;

namespace
{
std::optional<std::uint32_t> fixed;
}

void setFixedSeed(std::optional<std::uint32_t> seed)
{
    fixed = seed;
}

std::optional<std::uint32_t> fixedSeed()
{
    return fixed;
}

void Randomize()
{
    if (fixed) {
        RandSeed = *fixed;
        return;
    }
    // Milliseconds since local midnight, as the time of day the old runtime read.
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    const std::uint32_t ofDay = static_cast<std::uint32_t>(
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + now.tv_usec / 1000);
    RandSeed = ofDay;
}

std::int32_t Random(std::int32_t n)
{
    // Unsigned overflow wraps, which gives the modulo 2^32.
    RandSeed = RandSeed * 134775813u + 1u;
    if (n <= 0)
        return 0;
    // From seed 1 the state becomes 134775814; Random(100) is then 13477581400 / 2^32, cut to 3.
    return static_cast<std::int32_t>(
        (static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(n)) >> 32);
}

} // namespace caromba
