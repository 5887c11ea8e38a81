#pragma once

#include "raster/Bitmap.h"
#include "raster/BitmapFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace caromba
{

// A folder given as a picture holds no picture that can be read, or cannot be listed.
class NoPictureInFolder : public BitmapOpenError
{
public:
    using BitmapOpenError::BitmapOpenError;
};

// Choices among the pictures of a folder: a generator of its own (splitmix64), so that a
// choice draws nothing from the saver's Random and a seeded run stays as it was.
class PictureChoice
{
public:
    // From the seed, the same choices on every run; without one, from the system's entropy.
    explicit PictureChoice(std::optional<std::uint64_t> seed);

    // A number in 0 .. count-1; count is above 0.
    std::size_t among(std::size_t count);

private:
    std::uint64_t state_ = 0;
};

// The picture at path: a file as loadBitmapFile reads it, or for a folder one of the
// files in it (not in its subfolders), chosen by choice among those that read as a
// picture. Throws NoPictureInFolder, saying why, when the folder holds none.
Bitmap loadPicture(const std::string &path, PictureChoice &choice);

} // namespace caromba
