#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caromba
{

// The text rules of the old profile functions, over the bytes of a whole file.
//
// A line ends at "\n"; a "\r" before it belongs to the ending. Blanks are spaces, tabs and
// carriage returns. "[name]" opens a section, "name=value" is a key, and a line that begins
// with ";" is a comment. Names match without regard to ASCII letter case and to the blanks
// around them; where a section or a key appears twice, the first one counts.

// The longest value the old functions hand back: a 256-byte buffer with its final NUL.
inline constexpr std::size_t ProfileValueMax = 255;

// True when two section or key names are the same name.
bool sameProfileName(std::string_view a, std::string_view b);

// A value as it stands after "=": cut at a NUL (the old functions handed back C strings),
// blanks at both ends removed, one pair of enclosing quotes dropped, and cut to
// ProfileValueMax bytes, never inside a UTF-8 sequence.
std::string profileValueText(std::string_view raw);

// The value of key in section, or nothing when the section or the key is absent.
std::optional<std::string> findProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);

// The value of each of keys in section, as findProfileValue finds it, in one pass.
std::vector<std::optional<std::string>> findProfileValues(std::string_view text,
                                                          std::string_view section,
                                                          std::span<const std::string_view> keys);

// The text with key in section set to value, every other byte kept: an existing key's line
// gets the new value, a new key goes at the end of its section, a new section at the end of
// the text. Nothing when the names or the value cannot be stored as one line that reads back
// as they are (a line break or a NUL anywhere, a key with "=" or one that reads as a section
// or a comment).
std::optional<std::string> withProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key, std::string_view value);

} // namespace caromba
