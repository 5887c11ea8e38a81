#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace caromba
{

// The drawing modes by the number that Mode stores. A stored number outside them is kept as
// it is: the frame step draws it as it draws Trails.
enum class DrawMode : std::int16_t { Normal = 0, Trails = 1, Spotty = 2, Checkers = 3 };

// The modes' names, in the order of their numbers, as the setup dialog lists them.
inline constexpr std::array<std::string_view, 4> DrawModeNames = {"Normal", "Trails", "Spotty",
                                                                  "Checkers"};

// A ball's diameter is its Size times this many pixels.
inline constexpr int BallSizeStep = 50;

// The settings record with its defaults. Fields and their order are those of the
// profile keys; BMP1 and BMP2 hold paths as bytes (UTF-8 on this system).
struct SaverSettingsRecord {
    std::string BMP1;
    std::string BMP2;
    std::int16_t Size1 = 2;
    std::int16_t Mass1 = 8;
    std::int16_t PosX1 = 51;
    std::int16_t PosY1 = 51;
    std::int16_t VelX1 = 0;
    std::int16_t VelY1 = 0;
    std::int16_t Size2 = 1;
    std::int16_t Mass2 = 1;
    std::int16_t PosX2 = 500;
    std::int16_t PosY2 = 325;
    std::int16_t VelX2 = -5;
    std::int16_t VelY2 = -4;
    bool Rand1 = true;
    bool Rand2 = true;
    std::int16_t Gravity = 0;
    std::int16_t Friction = 0;
    bool ShowProgress = false;
    std::int16_t Mode = 0;

    bool modeIs(DrawMode mode) const { return Mode == static_cast<std::int16_t>(mode); }

    bool operator==(const SaverSettingsRecord &) const = default;
};

} // namespace caromba
