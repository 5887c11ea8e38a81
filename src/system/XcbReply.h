#pragma once

#include <cstdlib>
#include <memory>

namespace caromba
{

// What xcb hands over for the caller to free (a reply, an error, an event), freed with it.
struct XcbFree {
    void operator()(void *block) const { std::free(block); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace caromba
