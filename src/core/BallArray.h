#pragma once

#include <array>
#include <cassert>

namespace caromba
{

// A per-ball array addressed by ball number 1 or 2, as the saver's arrays are, so that
// "the other ball" stays 3 - i everywhere.
template <typename T> class BallArray
{
public:
    T &operator[](int ball)
    {
        assert(ball == 1 || ball == 2);
        return items_[ball - 1];
    }
    const T &operator[](int ball) const
    {
        assert(ball == 1 || ball == 2);
        return items_[ball - 1];
    }

private:
    std::array<T, 2> items_{};
};

} // namespace caromba
