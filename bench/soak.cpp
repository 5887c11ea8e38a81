// A long headless run of the real saver window and engine: frames at a full-HD size with
// gravity and friction. The two largest balls start overlapping, so that the response
// meets them in every frame (it turns separating balls back together) while they roam
// the field; free balls would come to rest under friction long before the end. It checks
// after every frame that the ball state stays finite and samples the resident memory,
// which must stay flat once the first frames have allocated what the run needs.
//
//     soak [--frames N] [--size WxH]     (default 1000000 frames at 1920x1080)
//
// Prints the figures; exits 1 when a value went non-finite or memory grew.

#include "core/Random.h"
#include "core/State.h"
#include "engine/Collision.h"
#include "engine/Engine.h"
#include "saver/TScrn.h"
#include "system/ScreenMetrics.h"

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

using namespace caromba;

namespace
{

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

bool finite()
{
    for (int i : {1, 2})
        for (const auto *array : {&BallX, &BallY, &BallVX, &BallVY})
            if (!std::isfinite((*array)[i]))
                return false;
    return true;
}

void chooseSettings()
{
    SaverSettings = {};
    SaverSettings.Size1 = 4;
    SaverSettings.Size2 = 4;
    SaverSettings.Mass1 = 8;
    SaverSettings.Mass2 = 3;
    SaverSettings.PosX1 = 900;
    SaverSettings.PosY1 = 500;
    SaverSettings.VelX1 = 9;
    SaverSettings.VelY1 = -7;
    SaverSettings.PosX2 = 1010;
    SaverSettings.PosY2 = 560;
    SaverSettings.VelX2 = -10;
    SaverSettings.VelY2 = 6;
    SaverSettings.Rand1 = false;
    SaverSettings.Rand2 = false;
    SaverSettings.Gravity = 4;
    SaverSettings.Friction = 1;
    SaverSettings.Mode = 0;
}

} // namespace

int main(int argc, char **argv)
{
    long frames = 1000000;
    int width = 1920, height = 1080;
    for (int k = 1; k + 1 < argc; k += 2) {
        if (std::strcmp(argv[k], "--frames") == 0)
            frames = std::strtol(argv[k + 1], nullptr, 10);
        else if (std::strcmp(argv[k], "--size") == 0)
            std::sscanf(argv[k + 1], "%dx%d", &width, &height);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    setScreenSize(QSize(width, height));
    setFixedSeed(1);
    chooseSettings();
    TestMode = true;
    TScrn window;
    Scrn = &window;
    window.FormActivate();

    constexpr long warmUp = 1000;
    long rssAtWarmUp = 0, rssLow = std::numeric_limits<long>::max(), rssHigh = 0;
    long contacts = 0, lateContacts = 0, firstBad = -1;
    const long lateFrom = frames - frames / 10;
    long double lowX = 1e30L, highX = -1e30L, lowY = 1e30L, highY = -1e30L, topSpeed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 1; frame <= frames; ++frame) {
        if (ballsTouchNext()) {
            ++contacts;
            lateContacts += frame > lateFrom;
        }
        StepFrame();
        window.surface().takeChanged();
        if (!finite()) {
            firstBad = frame;
            break;
        }
        for (int i : {1, 2}) {
            lowX = std::fmin(lowX, BallX[i]);
            highX = std::fmax(highX, BallX[i] + BallDiameter[i]);
            lowY = std::fmin(lowY, BallY[i]);
            highY = std::fmax(highY, BallY[i] + BallDiameter[i]);
            topSpeed = std::fmax(topSpeed, std::hypot(BallVX[i], BallVY[i]));
        }
        if (frame == warmUp)
            rssAtWarmUp = residentKiB();
        if (frame >= warmUp && frame % 10000 == 0) {
            const long rss = residentKiB();
            rssLow = std::min(rssLow, rss);
            rssHigh = std::max(rssHigh, rss);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long rssAtEnd = residentKiB();

    std::printf("frames          %ld at %dx%d, mode 0, gravity %d, friction %d\n", frames, width,
                height, SaverSettings.Gravity, SaverSettings.Friction);
    std::printf("time            %.1f s, %.1f us a frame\n", seconds, seconds * 1e6 / frames);
    std::printf("contact frames  %ld (one in %.0f), %ld in the last tenth\n", contacts,
                contacts ? double(frames) / contacts : 0.0, lateContacts);
    std::printf("field covered   x %.3Lf .. %.3Lf, y %.3Lf .. %.3Lf, top speed %.3Lf\n", lowX,
                highX, lowY, highY, topSpeed);
    std::printf("resident KiB    %ld after %ld frames, %ld .. %ld sampled, %ld at the end\n",
                rssAtWarmUp, warmUp, rssLow, rssHigh, rssAtEnd);
    if (firstBad >= 0) {
        std::printf("FAILED: the ball state went non-finite in frame %ld\n", firstBad);
        return 1;
    }
    // Allow for the allocator's page-level jitter; a leak of even a few bytes a frame
    // shows as megabytes over the run.
    if (rssAtEnd - rssAtWarmUp > 2048) {
        std::printf("FAILED: resident memory grew by %ld KiB\n", rssAtEnd - rssAtWarmUp);
        return 1;
    }
    std::printf("ok\n");
    return 0;
}
