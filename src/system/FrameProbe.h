#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <functional>

class QImage;

namespace caromba
{

// Aids for tests and measurements of a live saver, idle unless the environment asks:
//   CAROMBA_STOP_AFTER=N        no frame is requested after the Nth; the window stays
//   CAROMBA_SURFACE_DUMP=FILE   what the window shows, as PNG, when frames stop there
//   CAROMBA_FRAME_LOG=FILE      a line per frame: the monotonic time it was shown, in ns
class FrameProbe
{
public:
    FrameProbe();
    FrameProbe(const FrameProbe &) = delete;
    FrameProbe &operator=(const FrameProbe &) = delete;
    ~FrameProbe();

    // After each frame is shown; true when no more frames are to be requested. shown
    // gives what the window shows, only when it is to be written out.
    bool frameShown(const std::function<QImage()> &shown);

private:
    void flushLog();

    long long stopAfter_ = 0; // 0: never
    long long frames_ = 0;
    QString dump_;
    int log_ = -1;
    // The log's lines go out a few seconds' worth at a time, not a write each frame, so
    // that the measured run does no more system calls than it would unmeasured.
    std::array<char, 4096> pending_{};
    std::size_t pendingBytes_ = 0;
};

} // namespace caromba
