// One value label of a progress panel drawn straight into pixel memory, next to Qt's
// rendering of the same label into the same memory, for values of typical lengths.

#include "raster/PixelFont.h"
#include "saver/ValueLabel.h"

#include <QFrame>
#include <QImage>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>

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
BENCHMARK(renderBench)->DenseRange(0, int(texts.size()) - 1)->Unit(benchmark::kNanosecond);
