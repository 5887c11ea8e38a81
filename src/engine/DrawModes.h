#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace caromba
{

// What a drawing mode does. The frame step, the saver window, the setup dialog and the
// run options all take the modes from this table, which lists them by the number that Mode
// stores.
struct DrawModeTraits {
    std::string_view name;           // as the setup dialog lists it
    bool showsPanels = false;        // the progress display shows when ShowProgress asks for it
    bool erasesOutsideBalls = false; // each ball's step first fills black outside both balls
    bool placesAtRandom = false;     // each ball lands at a random place after its move
    bool drawsSquares = false;       // a frame draws one square of a picture and nothing else
};

inline constexpr std::array<DrawModeTraits, 4> DrawModes{{
    {.name = "Normal", .showsPanels = true, .erasesOutsideBalls = true},
    {.name = "Trails", .showsPanels = true},
    {.name = "Spotty", .placesAtRandom = true},
    {.name = "Checkers", .drawsSquares = true},
}};

// A stored number beyond the table (-1 from the dialog with no mode chosen, or any from a
// hand-edited profile) draws as Trails. The progress display goes with the numbers below
// Spotty's, so a number below the table shows it, as Trails does, and one above it not.
inline constexpr DrawModeTraits ModeAboveTheTable{};

constexpr const DrawModeTraits &drawModeOf(std::int16_t mode)
{
    const std::size_t trails = 1;
    if (mode < 0)
        return DrawModes[trails];
    if (static_cast<std::size_t>(mode) >= DrawModes.size())
        return ModeAboveTheTable;
    return DrawModes[static_cast<std::size_t>(mode)];
}

} // namespace caromba
