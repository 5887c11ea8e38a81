// caromb-render: the saver window and engine run without a display, as a test run from the
// setup dialog runs them, so that a run can be looked at and compared frame by frame.

#include "core/Random.h"
#include "core/State.h"
#include "core/Version.h"
#include "engine/Engine.h"
#include "render/OutputFile.h"
#include "render/PictureFile.h"
#include "render/RenderError.h"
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

namespace caromba
{

namespace
{

// The trace, written whole or not at all; standard output as it comes.
class TraceFile
{
public:
    explicit TraceFile(const std::string &name) : file_(name, "trace") {}

    // The stored ball state after a frame; 17 digits give every stored value exactly.
    void write(long long frame)
    {
        char line[400];
        int length = std::snprintf(line, sizeof line, "%lld", frame);
        for (int i = 1; i <= 2; ++i)
            for (const Real48 *value : {&BallX[i], &BallY[i], &BallVX[i], &BallVY[i]})
                length += std::snprintf(line + length, sizeof line - length, " %.17g",
                                        static_cast<double>(value->value()));
        line[length++] = '\n';
        file_.write(QByteArrayView(line, length));
    }

    void finish() { file_.commit(); }

private:
    OutputFile file_;
};

void applySettings(const RenderOptions &options)
{
    if (options.profile) {
        const QFileInfo profile(QString::fromStdString(*options.profile));
        if (!profile.isFile() || !profile.isReadable())
            throw RenderError("cannot read the profile \"" + *options.profile + "\"");
        setControlIniPath(*options.profile);
    }
    LoadSettings();
    for (const auto &[key, value] : options.settings)
        if (!setSettingFromText(key, value))
            throw UsageError("--set: \"" + key + "\" is not a setting");
}

int render(const RenderOptions &options)
{
    const QByteArray outFormat = options.out ? pictureFormatFor(*options.out) : QByteArray();
    applySettings(options);
    TestMode = true;
    setFixedSeed(options.seed);
    setScreenSize(options.size);
    std::unique_ptr<TraceFile> trace;
    if (options.trace)
        trace = std::make_unique<TraceFile>(*options.trace);

    // A failed set-up is reported, as the saver window does, but to us, not in a box.
    QString failure;
    App().setErrorReporter([&failure](const QString &text) { failure = text; });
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
        savePicture(window.ImagePicture(1).image(), *options.backdrops + "1.png", "png");
        savePicture(window.ImagePicture(2).image(), *options.backdrops + "2.png", "png");
    }
    if (trace)
        trace->write(0);
    for (long long frame = 1; frame <= options.frames; ++frame) {
        StepFrame();
        window.surface().takeChanged();
        if (trace)
            trace->write(frame);
    }
    if (trace)
        trace->finish();
    if (options.out)
        savePicture(window.grab().toImage().convertToFormat(QImage::Format_RGB32), *options.out,
                    outFormat);
    return 0;
}

// Qt's notes about what the offscreen platform cannot do (grabs, size hints) would bury
// the renderer's own messages.
void dropQtNotes(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int renderMain(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
    QApplication application(argc, argv);

    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        const RenderOptions options = parseRenderOptions(arguments);
        if (options.help) {
            std::fputs(RenderUsage, stdout);
            return 0;
        }
        if (options.version) {
            std::puts(CarombVersion);
            return 0;
        }
        return render(options);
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
    return caromba::renderMain(argc, argv);
}
