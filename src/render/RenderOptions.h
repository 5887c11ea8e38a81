#pragma once

#include <QSize>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace caromba
{

// What the headless renderer is asked to do.
struct RenderOptions {
    std::optional<std::string> profile;
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, in order
    QSize size{640, 480};
    long long frames = 0;
    std::optional<std::uint32_t> seed;
    std::optional<std::string> out;
    std::optional<std::string> trace; // "-" is standard output
    std::optional<std::string> backdrops;
    bool help = false;
    bool version = false;
};

// A command line that does not say anything the renderer can do.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The largest side the renderer draws, so that three screen-sized bitmaps stay allocatable
// and every coordinate fits the saver's 16-bit numbers.
constexpr int MaxRenderSide = 16384;

RenderOptions parseRenderOptions(const std::vector<std::string> &arguments);

extern const char *const RenderUsage;

} // namespace caromba
