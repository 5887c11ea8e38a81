// What the two bare clients (bare_xshm, bare_wlshm) share: the motion of the two discs
// over their two pictures, drawn into the client's own pixels, and their frames' timeline. Free of
// the project's libraries, as the clients are.

#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <vector>

namespace bare
{

constexpr std::int64_t PeriodNs = 1'000'000'000 / 60;

struct Ball {
    double x, y, vx, vy;
    int d;
    std::vector<int> edge; // per row of the disc, its first pixel
};

inline std::vector<int> discEdges(int d)
{
    std::vector<int> edge(std::size_t(d), d);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x <= d / 2; ++x) {
            const long dx = 2 * x + 1 - d, dy = 2 * y + 1 - d;
            if (dx * dx + dy * dy <= long(d) * d) {
                edge[std::size_t(y)] = x;
                break;
            }
        }
    return edge;
}

struct Rect {
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect joined(const Rect &a, const Rect &b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Nanoseconds of the monotonic clock, on which the frames' deadlines lie.
inline std::int64_t nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Sets the timer to expire at the deadline, a time of the monotonic clock.
inline void armTimer(int timer, std::int64_t deadline)
{
    itimerspec at{};
    at.it_value.tv_sec = deadline / 1'000'000'000;
    at.it_value.tv_nsec = deadline % 1'000'000'000;
    timerfd_settime(timer, TFD_TIMER_ABSTIME, &at, nullptr);
}

// The two pictures the discs show, each a full screen of stride pixels a row.
inline std::array<std::vector<std::uint32_t>, 2> pictures(std::size_t stride, int width, int height)
{
    std::array<std::vector<std::uint32_t>, 2> pictures;
    for (int k = 0; k < 2; ++k) {
        pictures[std::size_t(k)].resize(stride * std::size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pictures[std::size_t(k)][std::size_t(y) * stride + std::size_t(x)] =
                    k ? std::uint32_t((x % 256) << 16 | (y % 256))
                      : std::uint32_t((y % 256) << 8 | ((x + y) % 256));
    }
    return pictures;
}

// The two balls (200 and 150 pixels) where they start.
inline std::array<Ball, 2> balls(int width, int height)
{
    return {Ball{300, 300, 3, 2, 200, discEdges(200)},
            Ball{double(width - 400), double(height - 300), -2, 3, 150, discEdges(150)}};
}

// Moves the ball a frame, bouncing off the edges: black where its old disc (previous) was,
// then its new disc from its picture. Returns the rectangle of both, and makes previous the
// new disc.
inline Rect move(Ball &b, Rect &previous, std::uint32_t *pixels, const std::uint32_t *picture,
                 std::size_t stride, int width, int height)
{
    if (b.x + b.vx <= 0 || b.x + b.d + b.vx >= width)
        b.vx = -b.vx;
    if (b.y + b.vy <= 0 || b.y + b.d + b.vy >= height)
        b.vy = -b.vy;
    b.x += b.vx;
    b.y += b.vy;
    const int left = int(std::lround(b.x)), top = int(std::lround(b.y));
    const Rect old = previous;
    for (int y = old.top; y < old.bottom; ++y) {
        const int e = b.edge[std::size_t(y - old.top)];
        std::fill(pixels + std::size_t(y) * stride + std::size_t(old.left + e),
                  pixels + std::size_t(y) * stride + std::size_t(old.right - e), 0u);
    }
    for (int y = 0; y < b.d; ++y) {
        const int e = b.edge[std::size_t(y)];
        const std::size_t at = std::size_t(top + y) * stride + std::size_t(left + e);
        std::memcpy(pixels + at, picture + at, std::size_t(b.d - 2 * e) * 4);
    }
    previous = {left, top, left + b.d, top + b.d};
    return joined(old, previous);
}

} // namespace bare
