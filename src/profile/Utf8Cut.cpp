/*
 * Shortens a byte string to a limit, looking back at most three bytes for the lead of the sequence
 * the cut falls in.
 */
#include "profile/Utf8Cut.h"

namespace caromba
{

std::string_view cutUtf8(std::string_view s, std::size_t max)
{
    if (s.size() <= max)
        return s;
    std::size_t cut = max;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if ((byte(cut) & 0xC0) == 0x80) {
        for (std::size_t i = cut; i-- > 0 && cut - i <= 3;) {
            if ((byte(i) & 0xC0) == 0x80)
                continue;
            if (byte(i) >= 0xC0) {
                // With max 4 and a three-byte sequence starting at 2, 2 + 3 passes 4, so the cut
                // moves to 2.
                const std::size_t length = byte(i) >= 0xF0 ? 4 : byte(i) >= 0xE0 ? 3 : 2;
                if (i + length > cut)
                    cut = i;
            }
            break;
        }
    }
    return s.substr(0, cut);
}

} // namespace caromba
