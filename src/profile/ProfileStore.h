#pragma once

#include <string>
#include <string_view>

namespace caromba
{

// What the settings store needs of a profile file: the two old profile functions, one
// read and one write of a single key, each going straight to the file.
class ProfileStore
{
public:
    virtual ~ProfileStore() = default;

    // The value of key in section, or fallback when the file, the section or the key is
    // absent. A key present with an empty value yields the empty text.
    virtual std::string readString(std::string_view section, std::string_view key,
                                   std::string_view fallback) const = 0;

    // Stores key=value in section, creating what is absent; false when the write is refused,
    // and then nothing has changed.
    virtual bool writeString(std::string_view section, std::string_view key,
                             std::string_view value) = 0;
};

} // namespace caromba
