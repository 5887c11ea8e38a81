#pragma once

#include <cstddef>
#include <string_view>

namespace caromba
{

// Cuts s to at most max bytes; a UTF-8 sequence that the cut would split goes whole.
std::string_view cutUtf8(std::string_view s, std::size_t max);

} // namespace caromba
