/*
 * Counts the shown frames, logs the time of each when asked, and tells the caller when to request
 * no more. The constructor reads the settings once; frameShown then collects log lines in a buffer
 * that flushLog empties when room runs short, at the stop and on destruction.
 */
#include "system/FrameProbe.h"

#include "system/FrameClock.h"

#include <QImage>
#include <QSaveFile>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace caromba
{

FrameProbe::FrameProbe()
{
    bool ok = false;
    const long long stopAfter = qEnvironmentVariable("CAROMBA_STOP_AFTER").toLongLong(&ok);
    if (ok && stopAfter > 0)
        stopAfter_ = stopAfter;
    dump_ = qEnvironmentVariable("CAROMBA_SURFACE_DUMP");
    const QByteArray log = qgetenv("CAROMBA_FRAME_LOG");
    if (!log.isEmpty())
        log_ = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

FrameProbe::~FrameProbe()
{
    flushLog();
    if (log_ >= 0)
        close(log_);
}

void FrameProbe::flushLog()
{
    if (log_ < 0 || pendingBytes_ == 0)
        return;
    // A short or failed write ends logging for good: with log_ at -1, later frames skip it and the
    // destructor closes nothing twice.
    if (write(log_, pending_.data(), pendingBytes_) != static_cast<ssize_t>(pendingBytes_)) {
        close(log_);
        log_ = -1;
    }
    pendingBytes_ = 0;
}

bool FrameProbe::frameShown(const std::function<QImage()> &shown)
{
    ++frames_;
    if (log_ >= 0) {
        constexpr std::size_t lineBytes = 32;
        // The longest line takes 22 bytes: 20 characters of a signed 64-bit number, the newline
        // and the closing null.
        if (pending_.size() - pendingBytes_ < lineBytes)
            flushLog();
        pendingBytes_ +=
            std::size_t(std::snprintf(pending_.data() + pendingBytes_, lineBytes, "%lld\n",
                                      static_cast<long long>(FrameClock::now())));
    }
    if (stopAfter_ == 0 || frames_ < stopAfter_)
        return false;
    // The log goes out before the dump appears, for whoever waits for that file.
    flushLog();
    if (!dump_.isEmpty()) {
        // Whoever waits for the file sees it only whole.
        QSaveFile file(dump_);
        if (file.open(QIODevice::WriteOnly) && shown().save(&file, "PNG"))
            file.commit();
    }
    return true;
}

} // namespace caromba
