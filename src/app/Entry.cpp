#include "app/Entry.h"

#include "app/CommandLine.h"
#include "app/HostOptions.h"
#include "app/RunOptions.h"
#include "app/SaverEventLoop.h"
#include "saver/TScrn.h"
#include "setup/TSetup.h"
#include "system/Application.h"
#include "system/DisplayChoice.h"
#include "system/DisplayLoss.h"
#include "system/EndBySignal.h"
#include "system/EventTypes.h"
#include "system/HostSizeWatch.h"
#include "system/HostWindow.h"
#include "system/InstanceLock.h"
#include "system/ScreenLayout.h"
#include "system/ScreenMetrics.h"
#include "system/StopSignals.h"
#include "system/WindowWatch.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace caromba
{

namespace
{
// The saver run inside a host's window: no lock (the host starts one copy per screen and
// for its preview), and the window is the host's size, also when that changes. A set-up
// error is shown inside the host's window, where its user looks, and on standard error.
int runHosted(const HostTarget &target)
{
    const std::optional<std::uint32_t> window =
        target.kind == HostTarget::Kind::Root ? HostWindow::rootWindow() : target.window;
    const std::optional<QSize> size = window ? HostWindow::sizeOf(*window) : std::nullopt;
    if (!size) {
        std::fprintf(stderr, "caromb: the host window 0x%x does not exist\n",
                     window ? *window : 0u);
        return 1;
    }
    setScreenSize(*size);
    TScrn scrn;
    Scrn = &scrn;
    scrn.setHosted(true);
    HostWindow::embed(scrn, *window);
    std::unique_ptr<QWidget> notice;
    App().setErrorReporter([&notice, window = *window](const QString &text) {
        std::fprintf(stderr, "caromb: %s\n", text.toLocal8Bit().constData());
        notice = HostWindow::showNotice(window, text);
    });
    const auto stop = [&scrn] {
        QCoreApplication::postEvent(&scrn, new QEvent(messageEventType(WM_STOPSAVER)));
    };
    StopListener stopRequests(stop);
    if (WindowWatch *watch = WindowWatch::instance())
        watch->watch(*window, stop);
    HostSizeWatch sizes(*window, *size, [&scrn](QSize size) {
        setScreenSize(size);
        scrn.reshape();
    });
    const int code = App().Run(scrn);
    App().setErrorReporter({});
    return code;
}

} // namespace

int carombMain(int argc, char **argv)
{
    // First of all: from here on no stop signal is fatal.
    StopRequests::installSignalHandlers();

    const std::string parameter = firstParameter(argc, argv);
    const bool configurationRun = isConfigurationRun(parameter);
    if (const std::optional<int> done = handleRunOptions(argc, argv, !configurationRun))
        return *done;
    std::optional<HostTarget> host;
    try {
        host = hostTargetOfRun(parameter, argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    } catch (const std::invalid_argument &error) {
        std::fprintf(stderr, "caromb: %s\n", error.what());
        return 2;
    }

    DisplayChoice display = DisplayChoice::choose(host.has_value());
    if (display.missing) {
        std::fprintf(stderr, "caromb: %s\n", display.missing->c_str());
        return 1;
    }
    if (!display.platform.empty())
        qputenv("QT_QPA_PLATFORM", display.platform.c_str());

    // Taken before any window exists and held until the process ends; a host's runs
    // take none.
    InstanceLock lock;
    if (!host && lock.acquire() == InstanceLock::Outcome::HeldElsewhere)
        return 0;

    std::optional<SaverEventLoop> saverLoop;
    if (!configurationRun)
        saverLoop.emplace();
    QApplication qapp(argc, argv);
    saverLoop.reset();
    // No display name: Qt would append it to every caption ("Caromba Setup — Caromba").
    QApplication::setApplicationName(QStringLiteral("caromb"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/caromba/caromb.png")));
    const DisplayLossIsAStop displayLoss;
    std::optional<WindowWatch> watch;
    if (display.x11)
        watch.emplace(std::move(display.x11));
    if (host) {
        // A host that stops its saver by a signal sees that signal, as from its own
        // savers: after a clean shutdown, or at once when the stop cuts the set-up short.
        StopRequests::endAtOnceBySignal(true);
        const int code = runHosted(*host);
        if (const int signal = StopRequests::signalToEndBy())
            endBySignal(signal);
        return code;
    }

    std::unique_ptr<QWidget> mainForm;
    std::optional<ScreenChangeWatch> screens;
    std::optional<HostSizeWatch> rootSize;
    if (configurationRun) {
        auto setup = std::make_unique<TSetup>();
        Setup = setup.get();
        // The dialog's window destroyed by another client: the run ends, storing nothing.
        if (watch)
            watch->watch(*setup, [] { QCoreApplication::quit(); });
        mainForm = std::move(setup);
    } else {
        auto scrn = std::make_unique<TScrn>();
        Scrn = scrn.get();
        // Monitors added, removed or resized, or the X screen resized: the scene starts
        // again on the new field.
        screens.emplace([form = scrn.get()] { form->reshape(); });
        if (const std::optional<std::uint32_t> root = HostWindow::rootWindow())
            rootSize.emplace(*root, screenSize(), [form = scrn.get()](QSize) { form->reshape(); });
        mainForm = std::move(scrn);
    }

    // A stop request from another program: the running saver window stops as on input;
    // with no saver window running, the program ends without storing anything.
    StopListener stopRequests([] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *scrn = qobject_cast<TScrn *>(widget); scrn && scrn->isVisible()) {
                QCoreApplication::postEvent(scrn, new QEvent(messageEventType(WM_STOPSAVER)));
                return;
            }
        }
        QCoreApplication::quit();
    });

    App().Run(*mainForm);
    return 0;
}

} // namespace caromba
