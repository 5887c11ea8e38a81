#include "core/Numeric.h"
#include "core/Random.h"
#include "core/Real48.h"
#include "core/SaverSettingsRecord.h"
#include "core/State.h"

#include "case_name.h"
#include "fixed_zone.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace caromba;

namespace
{

struct RoundCase {
    long double value;
    int expected;
};

class RoundTest : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundTest, NearestWithTiesToEven)
{
    EXPECT_EQ(Round(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Reals, RoundTest,
                         ::testing::Values(RoundCase{2.5L, 2}, RoundCase{3.5L, 4},
                                           RoundCase{-2.5L, -2}, RoundCase{2.4999L, 2},
                                           RoundCase{0.5L, 0}, RoundCase{1.5L, 2},
                                           RoundCase{-0.5L, 0}, RoundCase{-3.5L, -4},
                                           RoundCase{2.5000001L, 3}, RoundCase{32767.0L, 32767},
                                           // used as a 16-bit value: the low 16 bits
                                           RoundCase{32768.0L, -32768}, RoundCase{70000.0L, 4464}),
                         [](const auto &info) {
                             return caseNumber(info.param.value) + "To" +
                                    caseNumber(info.param.expected);
                         });

TEST(RoundTest, NonFiniteAndHugeValuesAreDefined)
{
    EXPECT_EQ(Round(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(Round(std::numeric_limits<long double>::infinity()), -1); // 0x7FFFFFFF
    EXPECT_EQ(Round(-std::numeric_limits<long double>::infinity()), 0); // 0x80000000
    EXPECT_EQ(Round(1e30L), -1);
}

TEST(Real48Test, KeepsFortyBitsAndRoundsHalvesAwayFromZero)
{
    const Real48 tenth = 0.1L;
    EXPECT_NEAR(static_cast<double>(tenth), 0.1, 1e-12);
    EXPECT_NE(tenth.value(), 0.1L); // really rounded, not kept at 64 bits

    const Real48 tiny = 1e-40L;
    EXPECT_EQ(tiny.value(), 0.0L);
    EXPECT_EQ(Real48(0x1p-128L).value(), 0x1p-128L);
    EXPECT_EQ(Real48(0x1p-129L).value(), 0.0L);

    // 1 + 2^-40 lies exactly halfway between 1 and 1 + 2^-39: it goes up, in both signs.
    EXPECT_EQ(Real48(1.0L + 0x1p-40L).value(), 1.0L + 0x1p-39L);
    EXPECT_EQ(Real48(-(1.0L + 0x1p-40L)).value(), -(1.0L + 0x1p-39L));
    // Just below the half goes down.
    EXPECT_EQ(Real48(1.0L + 0x1p-40L - 0x1p-63L).value(), 1.0L);
    // Rounding up at the top of a binade carries into the exponent.
    EXPECT_EQ(Real48(2.0L - 0x1p-41L).value(), 2.0L);

    // Whole numbers and small binary fractions are exact.
    for (long double v : {0.0L, 1.0L, -5.0L, 200.0L, 0.125L, -0.00390625L, 30000.0L})
        EXPECT_EQ(Real48(v).value(), v);
}

TEST(Real48Test, StoringRoundsEveryAssignment)
{
    Real48 x = 1.0L;
    x = x + 0x1p-41L; // below half a unit: lost
    EXPECT_EQ(x.value(), 1.0L);
    long double wide = 1.0L + 0x1p-41L; // extended keeps it
    EXPECT_NE(wide, 1.0L);
}

TEST(RandomTest, FixedSeedGivesTheClassicSequence)
{
    RandSeed = 0;
    // seed 1 after the first step, 134775814 after the second, ...
    EXPECT_EQ(Random(1000), 0);
    EXPECT_EQ(RandSeed, 1u);
    EXPECT_EQ(Random(1000), 31); // (134775814 * 1000) >> 32
    EXPECT_EQ(RandSeed, 134775814u);

    RandSeed = 12345;
    int counts[2] = {0, 0};
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(Random(1), 0);
        const int two = Random(2);
        ASSERT_TRUE(two == 0 || two == 1);
        ++counts[two];
    }
    EXPECT_GT(counts[0], 400);
    EXPECT_GT(counts[1], 400);
}

TEST(RandomTest, NonPositiveRangesGiveZeroAndStillAdvance)
{
    for (int n : {0, -1, -32768}) {
        RandSeed = 7;
        EXPECT_EQ(Random(n), 0);
        EXPECT_EQ(RandSeed, 7u * 134775813u + 1u);
    }
}

TEST(RandomTest, FixedSeedMakesRandomizeRepeatable)
{
    setFixedSeed(42u);
    Randomize();
    EXPECT_EQ(RandSeed, 42u); // the seed itself, not a clock seed of the same millisecond
    const int first = Random(1 << 30);
    Randomize();
    EXPECT_EQ(Random(1 << 30), first);
    setFixedSeed(std::nullopt);
}

// Without a fixed seed the seed is the millisecond of the local day at the call, in zones
// where the hour, the minute and the second each count.
TEST(RandomTest, ClockSeedIsTheMillisecondOfTheLocalDay)
{
    for (const int east : FixedZone::TwoZones) {
        const FixedZone zone(east);
        const auto [least, most] = zone.msecsAround([] {
            RandSeed = 0xFFFFFFFFu; // no millisecond of a day
            Randomize();
        });
        EXPECT_GE(RandSeed, least) << east;
        EXPECT_LE(RandSeed, most) << east;
    }
}

TEST(StateTest, FreshStartHoldsTheDefaults)
{
    const SaverSettingsRecord fresh;
    EXPECT_EQ(fresh.BMP1, "");
    EXPECT_EQ(fresh.BMP2, "");
    const int numbers[] = {fresh.Size1, fresh.Mass1, fresh.PosX1,   fresh.PosY1,    fresh.VelX1,
                           fresh.VelY1, fresh.Size2, fresh.Mass2,   fresh.PosX2,    fresh.PosY2,
                           fresh.VelX2, fresh.VelY2, fresh.Gravity, fresh.Friction, fresh.Mode};
    const int expected[] = {2, 8, 51, 51, 0, 0, 1, 1, 500, 325, -5, -4, 0, 0, 0};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(numbers[i], expected[i]) << "field " << i;
    EXPECT_TRUE(fresh.Rand1);
    EXPECT_TRUE(fresh.Rand2);
    EXPECT_FALSE(fresh.ShowProgress);
    EXPECT_FALSE(TestMode);
}

} // namespace
