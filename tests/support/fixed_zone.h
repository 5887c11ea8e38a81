#pragma once

#include "scoped_variable.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace caromba
{

// Runs a test in a time zone of its own, a fixed distance east of UTC, and puts the
// previous zone back. The milliseconds since local midnight of an instant there follow
// from its UTC time alone, without the C library's local time that the code under test
// reads.
class FixedZone
{
public:
    explicit FixedZone(int eastSeconds) : east_(eastSeconds)
    {
        tz_.emplace("TZ", zoneName(eastSeconds));
        tzset();
    }
    ~FixedZone()
    {
        tz_.reset();
        tzset();
    }
    FixedZone(const FixedZone &) = delete;
    FixedZone &operator=(const FixedZone &) = delete;

    static constexpr std::int64_t MsecsPerDay = 86400000;

    // Two zones 12:30:30 apart: in one of them the hour, the minute and the second each
    // differ from 0, so that a test run in both sees each count.
    static constexpr int TwoZones[] = {3 * 3600 + 17 * 60 + 41, -(9 * 3600 + 12 * 60 + 49)};

    struct Bounds {
        std::int64_t least, most;
    };

    // The milliseconds since midnight here just before and just after call, which reads
    // the local time; called again if local midnight fell between the two.
    template <class Call> Bounds msecsAround(const Call &call) const
    {
        Bounds bounds{0, -1};
        while (bounds.most < bounds.least) {
            bounds.least = msecsOfDay(now());
            call();
            bounds.most = msecsOfDay(now());
        }
        return bounds;
    }

    // The milliseconds since midnight in this zone at the instant now.
    std::int64_t msecsOfDay(const timespec &now) const
    {
        const std::int64_t msecs =
            (std::int64_t(now.tv_sec) + east_) * 1000 + now.tv_nsec / 1000000;
        return (msecs % MsecsPerDay + MsecsPerDay) % MsecsPerDay;
    }

    static timespec now()
    {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return t;
    }

private:
    static std::string zoneName(int eastSeconds)
    {
        // POSIX counts the offset westward: UTC+3 is "-3".
        const int west = -eastSeconds, magnitude = west < 0 ? -west : west;
        char zone[32];
        std::snprintf(zone, sizeof zone, "TST%c%02d:%02d:%02d", west < 0 ? '-' : '+',
                      magnitude / 3600, magnitude / 60 % 60, magnitude % 60);
        return zone;
    }

    int east_;
    // Optional, so that the destructor puts TZ back before tzset reads it.
    std::optional<ScopedVariable> tz_;
};

} // namespace caromba
