#include "raster/PictureChoice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace caromba
{

namespace
{

struct CloseDirectory {
    void operator()(DIR *directory) const { ::closedir(directory); }
};

// The names in a folder but its own two, sorted by their bytes, so that a seed chooses the
// same file whatever order the file system lists them in.
std::vector<std::string> namesIn(const std::string &folder)
{
    const std::unique_ptr<DIR, CloseDirectory> directory(::opendir(folder.c_str()));
    if (!directory)
        throw NoPictureInFolder("cannot list the pictures in " + folder + ": " +
                                std::strerror(errno));
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

PictureChoice::PictureChoice(std::optional<std::uint64_t> seed)
{
    if (seed) {
        state_ = *seed;
        return;
    }
    std::random_device entropy;
    state_ = std::uint64_t(entropy()) << 32 | entropy();
}

std::size_t PictureChoice::among(std::size_t count)
{
    state_ += 0x9e3779b97f4a7c15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    return std::size_t(z % count);
}

Bitmap loadPicture(const std::string &path, PictureChoice &choice)
{
    struct stat info {
    };
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return loadBitmapFile(path);
    const std::string folder = path.ends_with('/') ? path : path + '/';
    std::vector<std::string> names = namesIn(path);
    // One at random among those left, until one reads: each picture that reads is as likely
    // as any other, and a folder of photos reads one file, not all.
    while (!names.empty()) {
        const std::size_t chosen = choice.among(names.size());
        try {
            return loadBitmapFile(folder + names[chosen]);
        } catch (const BitmapOpenError &) {
            // passed over, as any file that is no picture
        } catch (const BitmapReadError &) {
            // passed over
        }
        std::swap(names[chosen], names.back());
        names.pop_back();
    }
    throw NoPictureInFolder("no picture Qt can read in " + path);
}

} // namespace caromba
