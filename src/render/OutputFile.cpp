#include "render/OutputFile.h"

#include "render/RenderError.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

namespace caromba
{

namespace
{
// Unbuffered: the file gets what we buffer ourselves, so that a write that fails fails at
// once with its reason (QSaveFile takes a failed flush of its own buffer for success).
constexpr QIODevice::OpenMode Mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
constexpr qsizetype FlushSize = qsizetype(1) << 16;
} // namespace

RenderError writeError(const std::string &what, const std::string &name, const QString &why)
{
    return RenderError("cannot write the " + what + " \"" + name + "\": " + why.toStdString());
}

OutputFile::OutputFile(const std::string &name, std::string what)
    : name_(name), what_(std::move(what))
{
    if (name == "-") {
        auto out = std::make_unique<QFile>();
        if (!out->open(STDOUT_FILENO, Mode, QFileDevice::DontCloseHandle))
            fail(out->errorString());
        device_ = std::move(out);
        return;
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(name));
    struct stat info {
    };
    if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        // A device or a pipe has nothing to replace; renaming over it would remove it.
        auto out = std::make_unique<QFile>(path);
        if (!out->open(Mode))
            fail(out->errorString());
        device_ = std::move(out);
        return;
    }
    auto out = std::make_unique<QSaveFile>(path);
    if (!out->open(Mode))
        fail(out->errorString());
    replacing_ = out.get();
    device_ = std::move(out);
}

// A file not committed is discarded by its QSaveFile.
OutputFile::~OutputFile() = default;

void OutputFile::write(QByteArrayView data)
{
    pending_.append(data);
    if (pending_.size() >= FlushSize)
        writePending();
}

void OutputFile::writePending()
{
    // A write cut short says why only when it is tried again.
    for (qsizetype done = 0; writeError_.isEmpty() && done < pending_.size();) {
        const qint64 written = device_->write(pending_.constData() + done, pending_.size() - done);
        if (written <= 0)
            writeError_ = device_->errorString();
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
    if (replacing_) {
        if (!replacing_->commit())
            fail(replacing_->errorString());
        return;
    }
    device_->close();
    if (device_->error() != QFileDevice::NoError)
        fail(device_->errorString());
}

void OutputFile::fail(const QString &why) const
{
    throw writeError(what_, name_, why);
}

} // namespace caromba
