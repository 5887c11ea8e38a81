#pragma once

#include <cstdint>
#include <string>

namespace caromba
{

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
    std::int16_t Mode = 0; // a drawing mode by its number; one that no mode has is kept

    bool operator==(const SaverSettingsRecord &) const = default;
};

} // namespace caromba
