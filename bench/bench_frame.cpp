// The cost of a frame in each drawing mode, next to the cost of copying just the bytes
// that the frame changes, and the cost of the scene set-up, at full HD and 4K with two
// 200-pixel balls.
//
// StepFrame reports, besides its time: changed_px, the pixels a frame changes on average;
// copy_ns, a plain memcpy of those bytes; and ratio, the frame's time over that copy.

#include "core/Random.h"
#include "core/State.h"
#include "engine/DayClock.h"
#include "engine/Engine.h"
#include "saver/TScrn.h"
#include "system/Application.h"
#include "system/EventTypes.h"
#include "system/ScreenMetrics.h"

#include <QCoreApplication>
#include <QFrame>
#include <QTemporaryDir>
#include <QTime>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

using namespace caromba;

namespace
{

// A 640 x 480 picture, as users' pictures are, tiled over the screen.
const std::string &picture()
{
    static QTemporaryDir dir;
    static const std::string path = [] {
        QImage picture(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        const QString file = dir.filePath("picture.bmp");
        picture.save(file, "BMP");
        return file.toStdString();
    }();
    return path;
}

// The settings of the measured scene: two 200-pixel balls on a picture, fixed places,
// fixed random numbers.
void chooseScene(TScrn &window, QSize size, std::int16_t mode)
{
    Scrn = &window;
    SaverSettings = SaverSettingsRecord();
    SaverSettings.BMP1 = SaverSettings.BMP2 = picture();
    SaverSettings.Rand1 = SaverSettings.Rand2 = false;
    SaverSettings.Size1 = SaverSettings.Size2 = 4;
    SaverSettings.PosX1 = 300;
    SaverSettings.PosY1 = 300;
    SaverSettings.VelX1 = 3;
    SaverSettings.VelY1 = 2;
    SaverSettings.PosX2 = std::int16_t(size.width() - 400);
    SaverSettings.PosY2 = std::int16_t(size.height() - 300);
    SaverSettings.VelX2 = -2;
    SaverSettings.VelY2 = 3;
    SaverSettings.Mode = mode;
    TestMode = true;
    setFixedSeed(1); // the same frames each time
    setScreenSize(size);
}

void setUpScene(TScrn &window, QSize size, std::int16_t mode)
{
    chooseScene(window, size, mode);
    window.surface().resize(size.width(), size.height());
    InitScene();
}

// What a copy of the changed bytes costs, one memcpy a row of every changed rectangle,
// from a backdrop onto a surface-sized image.
double copyNanoseconds(const std::vector<QRegion> &frames, const QImage &from, QImage &to)
{
    uchar *target = to.bits();
    const uchar *source = from.constBits();
    const std::size_t stride = std::size_t(to.bytesPerLine());
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    do {
        for (const QRegion &changed : frames)
            for (const QRect &r : changed)
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    const std::size_t at = std::size_t(y) * stride + std::size_t(r.left()) * 4;
                    std::memcpy(target + at, source + at, std::size_t(r.width()) * 4);
                }
        benchmark::ClobberMemory();
        ++rounds;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200));
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / (double(rounds) * double(frames.size()));
}

// The CPU time of the process, all its threads.
double cpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// The frame as the window takes it: the step, then the few rectangles to show. The same
// frames are then run once more to learn exactly what each changed, for the floor.
void stepFrameBench(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const auto mode = std::int16_t(state.range(2));
    TScrn window;
    setUpScene(window, size, mode);
    setFixedTimeOfDay(QTime(12, 0, 3));
    window.surface().takeChangedRects(); // the black of the set-up
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        StepFrame();
        benchmark::DoNotOptimize(window.surface().takeChangedRects());
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;

    setUpScene(window, size, mode);
    window.surface().takeChanged();
    std::vector<QRegion> frames(
        std::size_t(std::min<benchmark::IterationCount>(state.iterations(), 1 << 16)));
    std::int64_t changedPixels = 0;
    for (QRegion &changed : frames) {
        StepFrame();
        changed = window.surface().takeChanged();
        for (const QRect &r : changed)
            changedPixels += std::int64_t(r.width()) * r.height();
    }
    setFixedTimeOfDay(std::nullopt);

    QImage scratch(size, QImage::Format_RGB32);
    const double copy = copyNanoseconds(frames, window.ImagePicture(1).image(), scratch);
    state.counters["changed_px"] = double(changedPixels) / double(frames.size());
    state.counters["copy_ns"] = copy;
    state.counters["ratio"] = spent.count() / double(state.iterations()) / copy;
}

// A Normal frame of the saver window as a run shows it: the step, its rectangles shown, the
// events that follow. On an X display (DISPLAY set; give Xvfb a screen of the measured size)
// that is the run's own way to the screen, the X server's reading of the frame's pixels
// included; without one, Qt's painting offscreen. With the progress panels shown, blocks of
// frames alternate between panels shown and hidden, so that both see the same machine;
// shown_ns and hidden_ns are CPU time a frame (the waits for the server are not the frame's
// cost), ratio the median of the one over the other in neighbouring blocks, ratio_q1 and
// ratio_q3 the quartiles of those pairs.
void progressBench(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    TScrn window;
    chooseScene(window, size, 0);
    SaverSettings.ShowProgress = state.range(2) != 0;
    window.setHosted(true); // no grabs of the keyboard and mouse
    window.FormActivate();
    App().SetOnIdle({}); // the frames come from here alone
    QCoreApplication::processEvents();
    state.SetLabel(window.presented() ? "direct" : "qt");
    QEvent step(messageEventType(WM_STEPFRAME));
    const auto frame = [&] {
        QCoreApplication::sendEvent(&window, &step);
        QCoreApplication::processEvents();
    };
    if (state.range(2) == 0) {
        for (auto _ : state)
            frame();
        return;
    }

    // Shown and hidden blocks alternate, so that both meet the same state of the machine;
    // the ratio is the median over neighbouring pairs, which a burst of other work in one
    // block does not move. The frames just after the panels come or go are not counted:
    // the first renders them whole through Qt and clips the puts anew, the next ones find
    // the caches full of the other kind of frame, and a run pays that once, when it starts.
    constexpr int block = 200;
    constexpr int settle = 20;
    std::vector<double> perFrame[2]; // hidden, shown: CPU a frame in each block
    bool shown = true;
    int inBlock = -settle;
    double start = 0;
    for (auto _ : state) {
        if (inBlock == 0)
            start = cpuNanoseconds();
        frame();
        if (++inBlock < block)
            continue;
        perFrame[shown].push_back((cpuNanoseconds() - start) / block);
        shown = !shown;
        for (QFrame *panel : {window.Panel1(), window.Panel2(), window.Panel3()})
            panel->setVisible(shown);
        frame(); // the panels shown or taken away
        inBlock = -settle;
    }
    const std::size_t pairs = std::min(perFrame[0].size(), perFrame[1].size());
    if (pairs == 0)
        return; // too short to compare
    std::vector<double> ratios;
    for (std::size_t i = 0; i < pairs; ++i)
        ratios.push_back(perFrame[1][i] / perFrame[0][i]);
    const auto quantile = [](std::vector<double> values, double q) {
        const auto at = values.begin() + std::ptrdiff_t(double(values.size() - 1) * q + 0.5);
        std::nth_element(values.begin(), at, values.end());
        return *at;
    };
    state.counters["shown_ns"] = quantile(perFrame[1], 0.5);
    state.counters["hidden_ns"] = quantile(perFrame[0], 0.5);
    state.counters["ratio"] = quantile(ratios, 0.5);
    state.counters["ratio_q1"] = quantile(ratios, 0.25);
    state.counters["ratio_q3"] = quantile(ratios, 0.75);
    state.counters["pairs"] = double(pairs);
}

void initSceneBench(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    TScrn window;
    setUpScene(window, size, 0);
    if (state.range(2) == 0)
        SaverSettings.BMP1 = SaverSettings.BMP2 = ""; // the notice pictures
    for (auto _ : state)
        InitScene();
}

void sizes(benchmark::internal::Benchmark *bench, bool modes)
{
    for (const auto &[w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
        for (int variant = 0; variant < (modes ? 4 : 2); ++variant)
            bench->Args({w, h, variant});
}

} // namespace

BENCHMARK(stepFrameBench)
    ->Apply([](auto *b) { sizes(b, true); }) -> ArgNames({"width", "height", "mode"})
        -> Unit(benchmark::kMicrosecond);
BENCHMARK(progressBench)
    ->Apply([](auto *b) { sizes(b, false); }) -> ArgNames({"width", "height", "progress"})
        -> Unit(benchmark::kMicrosecond);
BENCHMARK(initSceneBench)
    ->Apply([](auto *b) { sizes(b, false); }) -> ArgNames({"width", "height", "tiled"})
        -> Unit(benchmark::kMillisecond);
