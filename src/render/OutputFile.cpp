#include "render/OutputFile.h"

#include "render/RenderError.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace caromba
{

namespace
{

constexpr qsizetype FlushSize = qsizetype(1) << 16;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

RenderError writeError(const std::string &what, const std::string &name, const QString &why)
{
    return RenderError("cannot write the " + what + " \"" + name + "\": " + why.toStdString());
}

OutputFile::OutputFile(const std::string &name, std::string what)
    : name_(name), what_(std::move(what))
{
    if (name == "-") {
        fd_ = FileDescriptor(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
        if (!fd_)
            failWithErrno();
        return;
    }
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    base_ = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base_.empty())
        fail(errnoText(EISDIR));
    // What the name is, is asked of the folder once it is open, so that the folder the
    // check saw is the one the file goes into.
    folder_ = FileDescriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_)
        failWithErrno();
    struct stat info {
    };
    if (fstatat(folder_.get(), base_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            failWithErrno();
        openReplacement(std::nullopt);
    } else if (S_ISLNK(info.st_mode)) {
        fail(QStringLiteral("it is a symbolic link, which is not followed"));
    } else if (S_ISDIR(info.st_mode)) {
        fail(errnoText(EISDIR));
    } else if (S_ISREG(info.st_mode)) {
        openReplacement(info.st_mode & 07777);
    } else {
        // A device or a pipe has nothing to replace; renaming over it would remove it.
        openInPlace();
    }
}

OutputFile::~OutputFile()
{
    if (!temporary_.empty())
        unlinkat(folder_.get(), temporary_.c_str(), 0);
}

void OutputFile::openInPlace()
{
    // O_NOFOLLOW: a link put there since the check is refused too.
    fd_ = FileDescriptor(openat(folder_.get(), base_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd_)
        failWithErrno();
    folder_ = FileDescriptor();
}

void OutputFile::openReplacement(std::optional<mode_t> keptMode)
{
    // A name of our own, made here, so that nothing anyone put in the folder is written to.
    for (int attempt = 0; attempt < 100 && !fd_; ++attempt) {
        const std::string candidate = "." + base_ + ".caromb-render-" +
                                      std::to_string(QRandomGenerator::system()->generate64());
        fd_ = FileDescriptor(openat(folder_.get(), candidate.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd_)
            temporary_ = candidate;
        else if (errno != EEXIST)
            failWithErrno();
    }
    if (!fd_)
        failWithErrno();
    // The old file's permission bits, which the creation's umask may have narrowed.
    if (keptMode && fchmod(fd_.get(), *keptMode) != 0)
        failWithErrno();
}

void OutputFile::write(QByteArrayView data)
{
    pending_.append(data);
    if (pending_.size() >= FlushSize)
        writePending();
}

void OutputFile::writePending()
{
    for (qsizetype done = 0; writeError_.isEmpty() && done < pending_.size();) {
        const ssize_t written =
            ::write(fd_.get(), pending_.constData() + done, std::size_t(pending_.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            writeError_ = errnoText(written < 0 ? errno : EIO);
        else
            done += written;
    }
    pending_.clear();
}

void OutputFile::commit()
{
    writePending();
    if (!writeError_.isEmpty())
        fail(writeError_);
    if (temporary_.empty()) {
        if (!fd_.close())
            failWithErrno();
        return;
    }
    // A file system that cannot sync (EINVAL) is no failure of ours.
    if ((fsync(fd_.get()) != 0 && errno != EINVAL) || !fd_.close())
        failWithErrno();
    if (renameat(folder_.get(), temporary_.c_str(), folder_.get(), base_.c_str()) != 0)
        failWithErrno();
    temporary_.clear();
    if (fsync(folder_.get()) != 0 && errno != EINVAL)
        failWithErrno();
}

void OutputFile::fail(const QString &why) const
{
    throw writeError(what_, name_, why);
}

void OutputFile::failWithErrno() const
{
    fail(errnoText(errno));
}

} // namespace caromba
