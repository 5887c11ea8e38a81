#pragma once

#include <string>
#include <vector>

using namespace caromba;

namespace settings_test
{

inline const std::string Section = "Screen Saver.Velkins' Caromba";
inline const std::string Header = "[" + Section + "]";

// The twenty keys in the order they are read and written.
inline const std::vector<std::string> Keys = {
    "BMP1",  "BMP2",  "Size1",   "Mass1",    "PosX1",        "PosY1", "VelX1",
    "VelY1", "Size2", "Mass2",   "PosX2",    "PosY2",        "VelX2", "VelY2",
    "Rand1", "Rand2", "Gravity", "Friction", "ShowProgress", "Mode"};

} // namespace settings_test
