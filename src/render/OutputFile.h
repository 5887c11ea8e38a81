#pragma once

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string>
#include <sys/types.h>

namespace caromba
{

class RenderError;

// The error of a file that could not be written; what names its kind: "picture", "trace".
RenderError writeError(const std::string &what, const std::string &name, const QString &why);

// A file that the renderer writes, all of it or nothing. A regular file, or a name not yet
// taken, is written as a new file beside its place and renamed over it only when it is
// whole and synced, so that a failed write (a full disk) leaves no part of a file and an
// old file as it was. Standard output ("-") and devices are written in place. A symbolic
// link at the name is refused, never followed: in a shared folder it may be another
// user's, pointing at a file of ours. Every failure is a RenderError that names the file
// and says why; one that comes while writing shows at commit.
class OutputFile
{
public:
    // what names the kind of file in the error: "picture", "trace".
    OutputFile(const std::string &name, std::string what);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    void write(QByteArrayView data);

    // Puts the file in place; until then, and when it fails, the name shows what it did
    // before.
    void commit();

private:
    void writePending();
    void openInPlace();
    // keptMode: the permission bits of the file replaced, if any.
    void openReplacement(std::optional<mode_t> keptMode);
    [[noreturn]] void fail(const QString &why) const;
    [[noreturn]] void failWithErrno() const;

    std::string name_;
    std::string what_;
    FileDescriptor folder_; // the folder of a file that is replaced
    std::string base_;      // the file's name in its folder
    std::string temporary_; // the new file's name in the folder until it is renamed
    FileDescriptor fd_;
    QByteArray pending_;
    QString writeError_; // the first write that failed
};

} // namespace caromba
