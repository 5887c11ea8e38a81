// One value label of a progress panel drawn straight into pixel memory, whole and as a
// frame redraws it when its last digit changes, next to Qt's rendering of the same label
// into the same memory, for values of typical lengths.

#include "raster/PixelFont.h"
#include "saver/ValueLabel.h"

#include <QFrame>
#include <QImage>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

using namespace caromba;

namespace
{

constexpr std::array texts = {"-1234.56", "302.17", "-9.99"};

// A panel and a label as the saver's, widened to its text as the saver's panels widen
// their columns, and panel-sized memory to draw into.
struct Panel {
    QFrame frame;
    ValueLabel label{&frame};
    QImage memory{300, 41, QImage::Format_RGB32};

    explicit Panel(const char *text)
    {
        frame.resize(memory.size());
        frame.setBackgroundRole(QPalette::Button);
        frame.setFont(pixelFont(QStringLiteral("Arial"), 12));
        label.setAlignment(Qt::AlignRight | Qt::AlignTop);
        label.setText(QString::fromLatin1(text));
        label.setGeometry(40, 4, std::max(40, label.textWidth()), 15);
        memory.fill(Qt::black);
    }
};

void drawIntoBench(benchmark::State &state)
{
    Panel panel(texts[std::size_t(state.range(0))]);
    state.SetLabel(texts[std::size_t(state.range(0))]);
    if (!panel.label.drawInto(panel.memory, panel.label.pos())) {
        state.SkipWithError("the label refused to draw into memory");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(panel.label.drawInto(panel.memory, panel.label.pos()));
        benchmark::ClobberMemory();
    }
}

// A label showing a value and the value after it, the last digit changed, as a moving
// ball's place changes from one frame to the next; drawn into memory once.
struct Redrawn : Panel {
    std::string first;
    std::string second;
    bool ready;

    // For the benchmark's text, which names it; ready false, and the benchmark failed, when
    // the label will not draw into memory.
    explicit Redrawn(benchmark::State &state)
        : Panel(texts[std::size_t(state.range(0))]), first(texts[std::size_t(state.range(0))]),
          second(first)
    {
        second.back() = second.back() == '9' ? '8' : char(second.back() + 1);
        state.SetLabel(first + " " + second);
        ready = label.setValue(first) && label.drawInto(memory, label.pos());
        if (!ready)
            state.SkipWithError("the label refused to draw into memory");
    }
    // Shows the other of the two values and redraws it.
    void step(bool odd)
    {
        label.setValue(odd ? second : first);
        QRect changed;
        benchmark::DoNotOptimize(label.redrawInto(memory, label.pos(), changed));
        benchmark::ClobberMemory();
    }
};

void redrawIntoBench(benchmark::State &state)
{
    Redrawn redrawn(state);
    if (!redrawn.ready)
        return;
    bool odd = false;
    for (auto _ : state)
        redrawn.step(odd = !odd);
}

// As a frame meets it: the frame's own copying of pixels has pushed the label's data out
// of the nearer caches. Only the redrawing is timed.
void redrawIntoColdBench(benchmark::State &state)
{
    Redrawn redrawn(state);
    if (!redrawn.ready)
        return;
    std::vector<char> other(std::size_t(2) << 20); // about what a frame copies
    bool odd = false;
    for (auto _ : state) {
        std::fill(other.begin(), other.end(), char(odd));
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        redrawn.step(odd = !odd);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void renderBench(benchmark::State &state)
{
    Panel panel(texts[std::size_t(state.range(0))]);
    state.SetLabel(texts[std::size_t(state.range(0))]);
    panel.label.render(&panel.memory, panel.label.pos());
    for (auto _ : state) {
        panel.label.render(&panel.memory, panel.label.pos());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(drawIntoBench)->DenseRange(0, int(texts.size()) - 1)->Unit(benchmark::kNanosecond);
BENCHMARK(redrawIntoBench)->DenseRange(0, int(texts.size()) - 1)->Unit(benchmark::kNanosecond);
// Each iteration also copies megabytes untimed: a fixed count keeps the run to seconds,
// where the timed part alone would make it run for minutes.
BENCHMARK(redrawIntoColdBench)
    ->DenseRange(0, int(texts.size()) - 1)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kNanosecond);
BENCHMARK(renderBench)->DenseRange(0, int(texts.size()) - 1)->Unit(benchmark::kNanosecond);
