#include "app/Entry.h"

#include "app/CommandLine.h"
#include "app/HostOptions.h"
#include "app/RunOptions.h"
#include "core/State.h"
#include "saver/TScrn.h"
#include "setup/TSetup.h"
#include "system/Application.h"
#include "system/EndBySignal.h"
#include "system/EventTypes.h"
#include "system/HostWindow.h"
#include "system/InstanceLock.h"
#include "system/ScreenMetrics.h"
#include "system/StopSignals.h"

#include <QApplication>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace caromba
{

namespace
{
bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

// The saver run inside a host's window: no lock (the host starts one copy per screen and
// for its preview), and the window is the host's size, also when that changes. A run that
// a terminating signal stopped gives that signal back.
int RunHosted(const HostTarget &target, int &endingSignal)
{
    const std::optional<std::uint32_t> window =
        target.kind == HostTarget::Kind::Root ? HostWindow::RootWindow() : target.window;
    const std::optional<QSize> size = window ? HostWindow::SizeOf(*window) : std::nullopt;
    if (!size) {
        std::fprintf(stderr, "caromb: the host window 0x%x does not exist\n",
                     window ? *window : 0u);
        return 1;
    }
    SetScreenSize(*size);
    TScrn scrn;
    Scrn = &scrn;
    scrn.SetHosted(true);
    HostWindow::Embed(scrn, *window);
    const auto stop = [&scrn] {
        QCoreApplication::postEvent(&scrn, new QEvent(MessageEventType(WM_STOPSAVER)));
    };
    StopSignals stopRequests([&stop, &endingSignal](int signal) {
        if (signal == SIGTERM || signal == SIGINT || signal == SIGHUP)
            endingSignal = signal;
        stop();
    });
    HostWindowWatch watch(*window, stop, [&scrn](QSize size) {
        SetScreenSize(size);
        scrn.Reshape();
    });
    return App().Run(scrn);
}

int CarombMain(int argc, char **argv)
{
    const std::string parameter = FirstParameter(argc, argv);
    if (const std::optional<int> done =
            HandleRunOptions(argc, argv, !IsConfigurationRun(parameter)))
        return *done;
    std::optional<HostTarget> host;
    try {
        host = HostTargetOfRun(parameter, argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    } catch (const std::invalid_argument &error) {
        std::fprintf(stderr, "caromb: %s\n", error.what());
        return 2;
    }

    if (!haveDisplay()) {
        std::fprintf(stderr, "caromb: no display to show a window on (DISPLAY is not set)\n");
        return host ? 1 : 0;
    }

    // Taken before any window exists and held until the process ends; a host's runs
    // take none.
    InstanceLock lock;
    if (!host && lock.acquire() == InstanceLock::Outcome::HeldElsewhere)
        return 0;

    QApplication qapp(argc, argv);
    // No display name: Qt would append it to every caption ("Caromba Setup — Caromba").
    QApplication::setApplicationName(QStringLiteral("caromb"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/caromba/caromb.png")));
    if (host) {
        int endingSignal = 0;
        const int code = RunHosted(*host, endingSignal);
        // The saver has shut down cleanly; the host sees the signal that asked for it.
        if (endingSignal)
            EndBySignal(endingSignal);
        return code;
    }

    std::unique_ptr<QWidget> mainForm;
    if (IsConfigurationRun(parameter)) {
        auto setup = std::make_unique<TSetup>();
        Setup = setup.get();
        mainForm = std::move(setup);
    } else {
        auto scrn = std::make_unique<TScrn>();
        Scrn = scrn.get();
        mainForm = std::move(scrn);
    }

    // A stop request from another program: the running saver window stops as on input;
    // with no saver window running, the program ends without storing anything.
    StopSignals stopRequests([](int) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *scrn = qobject_cast<TScrn *>(widget); scrn && scrn->isVisible()) {
                QCoreApplication::postEvent(scrn, new QEvent(MessageEventType(WM_STOPSAVER)));
                return;
            }
        }
        QCoreApplication::quit();
    });

    App().Run(*mainForm);
    return 0;
}

} // namespace caromba
