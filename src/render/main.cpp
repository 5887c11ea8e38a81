// caromb-render: the saver window and engine run without a display, as a test run from the
// setup dialog runs them, so that a run can be looked at and compared frame by frame.

#include "core/Random.h"
#include "core/State.h"
#include "engine/Engine.h"
#include "render/RenderOptions.h"
#include "saver/TScrn.h"
#include "settings/Settings.h"
#include "system/Application.h"
#include "system/ScreenMetrics.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace caromba
{

namespace
{

// A failure of the run itself: reported on standard error, exit status 1.
class RenderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The trace file, closed at the end; standard output stays open.
class TraceFile
{
public:
    explicit TraceFile(const std::string &name)
        : file_(name == "-" ? stdout : std::fopen(name.c_str(), "w")), name_(name)
    {
        if (!file_)
            throw RenderError("cannot write the trace \"" + name + "\"");
    }
    TraceFile(const TraceFile &) = delete;
    TraceFile &operator=(const TraceFile &) = delete;
    ~TraceFile()
    {
        if (file_ && file_ != stdout)
            std::fclose(file_);
    }

    // The stored ball state after a frame; 17 digits give every stored value exactly.
    void write(long long frame)
    {
        std::fprintf(file_, "%lld", frame);
        for (int i = 1; i <= 2; ++i)
            for (const Real48 *value : {&BallX[i], &BallY[i], &BallVX[i], &BallVY[i]})
                std::fprintf(file_, " %.17g", static_cast<double>(value->value()));
        std::fputc('\n', file_);
    }

    void finish()
    {
        if (std::fflush(file_) != 0 || std::ferror(file_))
            throw RenderError("cannot write the trace \"" + name_ + "\"");
    }

private:
    std::FILE *file_;
    std::string name_;
};

void SavePng(const QImage &image, const std::string &name)
{
    if (!image.save(QString::fromStdString(name), "PNG"))
        throw RenderError("cannot write the picture \"" + name + "\"");
}

void ApplySettings(const RenderOptions &options)
{
    if (options.profile) {
        const QFileInfo profile(QString::fromStdString(*options.profile));
        if (!profile.isFile() || !profile.isReadable())
            throw RenderError("cannot read the profile \"" + *options.profile + "\"");
        SetControlIniPath(*options.profile);
    }
    LoadSettings();
    for (const auto &[key, value] : options.settings)
        if (!SetSettingFromText(key, value))
            throw UsageError("--set: \"" + key + "\" is not a setting");
}

int Render(const RenderOptions &options)
{
    ApplySettings(options);
    TestMode = true;
    SetFixedSeed(options.seed);
    SetScreenSize(options.size);
    std::unique_ptr<TraceFile> trace;
    if (options.trace)
        trace = std::make_unique<TraceFile>(*options.trace);

    // A failed set-up is reported, as the saver window does, but to us, not in a box.
    QString failure;
    App().SetErrorReporter([&failure](const QString &text) { failure = text; });
    TScrn window;
    Scrn = &window;
    window.FormActivate();
    if (!failure.isEmpty())
        throw RenderError(failure.toStdString());
    if (!App().HasOnIdle())
        throw RenderError("the scene could not be set up");
    // Frames are asked for here, not by the idle hook.
    App().SetOnIdle({});

    if (options.backdrops) {
        SavePng(window.ImagePicture(1).image(), *options.backdrops + "1.png");
        SavePng(window.ImagePicture(2).image(), *options.backdrops + "2.png");
    }
    if (trace)
        trace->write(0);
    for (long long frame = 1; frame <= options.frames; ++frame) {
        StepFrame();
        window.Surface().takeChanged();
        if (trace)
            trace->write(frame);
    }
    if (trace)
        trace->finish();
    if (options.out)
        SavePng(window.grab().toImage().convertToFormat(QImage::Format_RGB32), *options.out);
    return 0;
}

// Qt's notes about what the offscreen platform cannot do (grabs, size hints) would bury
// the renderer's own messages.
void DropQtNotes(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int RenderMain(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropQtNotes);
    QApplication application(argc, argv);

    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        const RenderOptions options = ParseRenderOptions(arguments);
        if (options.help) {
            std::fputs(RenderUsage, stdout);
            return 0;
        }
        return Render(options);
    } catch (const UsageError &error) {
        std::fprintf(stderr, "caromb-render: %s\n%s", error.what(), RenderUsage);
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "caromb-render: %s\n", error.what());
        return 1;
    }
}
} // namespace

} // namespace caromba

int main(int argc, char **argv)
{
    return caromba::RenderMain(argc, argv);
}
