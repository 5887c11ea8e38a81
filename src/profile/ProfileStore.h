#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caromba
{

// One key of a section and the value it is to get, or for a read the value it falls back on.
struct ProfileEntry {
    std::string_view key;
    std::string value;
};

// What the settings store needs of a profile file: the old profile functions' read of a
// single key, going straight to the file, and a read and a write of several keys of one
// section at once.
class ProfileStore
{
public:
    virtual ~ProfileStore() = default;

    // The value of key in section, or fallback when the file, the section or the key is
    // absent. A key present with an empty value yields the empty text.
    virtual std::string readString(std::string_view section, std::string_view key,
                                   std::string_view fallback) const = 0;

    // What readString gives for each entry's key, its value the fallback, all from one
    // version of the file, so that a file replaced meanwhile never yields part of the old
    // and part of the new.
    virtual std::vector<std::string> readStrings(std::string_view section,
                                                 std::span<const ProfileEntry> entries) const = 0;

    // Stores every key=value in section, in order, creating what is absent: all of them or,
    // when one is refused, none (false), so that no one ever reads a mixture of old and new.
    virtual bool writeStrings(std::string_view section, std::span<const ProfileEntry> entries) = 0;
};

} // namespace caromba
