#pragma once

#include "raster/Bitmap.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace caromba
{

// The picture file cannot be opened: there is no such file, the name is empty or not a
// valid path, it is a directory, or access is refused.
class BitmapOpenError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The file opens but holds no picture that can be read: not a picture, damaged, cut
// short, without pixels, or too large to hold.
class BitmapReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The most pixels a picture file may have (8192 x 8192), so that a damaged or hostile
// header cannot make the saver allocate gigabytes.
constexpr std::int64_t MaxBitmapPixels = std::int64_t(1) << 26;

// Reads a picture file into the screen's format: Windows bitmaps of every common kind
// (1 to 32 bits a pixel, run-length encoded, top-down, OS/2 headers), and the picture
// formats that Qt reads, such as PNG and JPEG, turned as their EXIF orientation says. The
// name is a file system path as bytes.
Bitmap loadBitmapFile(const std::string &fileName);

} // namespace caromba
