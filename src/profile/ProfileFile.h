#pragma once

#include "profile/ProfileStore.h"

#include <string>

namespace caromba
{

// A profile file on disk, our stand-in for the old private profile functions. It holds only
// the file's name: every read and every write goes to the file itself, so two programs (or
// two objects) see each other's writes at once.
//
// Reading takes no lock: writes replace the file whole, so a read, which opens the file once,
// sees the old file or the new one. A write locks the file, reads it, changes the lines of its keys
// (or adds them) and replaces it atomically, once for all its keys, keeping every other byte, the
// permission bits and a symbolic link. A bare name is created on first write, with its directory.
class ProfileFile final : public ProfileStore
{
public:
    explicit ProfileFile(std::string name) : name_(std::move(name)) {}

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const override;
    std::vector<std::string> readStrings(std::string_view section,
                                         std::span<const ProfileEntry> entries) const override;
    bool writeStrings(std::string_view section, std::span<const ProfileEntry> entries) override;

    // The old profile function's write of a single key.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);

private:
    // The file's text as it is now, in one open and one read; empty when there is none.
    std::string content() const;

    std::string name_;
};

} // namespace caromba
