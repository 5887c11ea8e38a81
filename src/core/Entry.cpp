/*
 * Starts the program with one of two windows. The instance lock comes first, so a start that finds
 * it held elsewhere ends with status 0 before any display work. The first parameter then selects
 * the setup dialog or the saver window, which is handed to the application to run. Stop requests
 * reach a visible saver window as a posted event.
 */
#include "core/Entry.h"

#include "core/CommandLine.h"
#include "core/State.h"
#include "platform/Application.h"
#include "platform/InstanceLock.h"
#include "platform/StopSignals.h"
#include "saver/Messages.h"
#include "saver/TScrn.h"
#include "setup/TSetup.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// An empty variable counts as unset. This check precedes QApplication, which aborts the process
// when it cannot connect to a display.
bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int CarombMain(int argc, char **argv)
{
    // Taken before any window exists; held until the process ends.
    InstanceLock lock;
    if (lock.acquire() == InstanceLock::Outcome::HeldElsewhere)
        return 0;

    // Read before QApplication is made, since that removes Qt's own options from argv.
    const std::string parameter = FirstParameter(argc, argv);

    if (!haveDisplay()) {
        std::fprintf(stderr, "caromb: no display to show a window on (DISPLAY is not set)\n");
        return 0;
    }

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("caromb"));
    QApplication::setApplicationDisplayName(QStringLiteral("Caromba"));
    Application &app = App();

    std::unique_ptr<QWidget> mainForm;
    QPointer<TScrn> saver;
    if (IsConfigurationRun(parameter)) {
        auto setup = std::make_unique<TSetup>();
        // A plain pointer for other code; mainForm keeps the ownership.
        Setup = setup.get();
        mainForm = std::move(setup);
    } else {
        auto scrn = std::make_unique<TScrn>();
        Scrn = scrn.get();
        saver = scrn.get();
        mainForm = std::move(scrn);
    }

    // A stop request from another program: the running saver window stops as on input;
    // with no saver window running, the program ends without storing anything.
    StopSignals stopRequests([](int) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *scrn = qobject_cast<TScrn *>(widget); scrn && scrn->isVisible()) {
                // Posted, so the window handles it from the event loop after this handler returns;
                // Qt then deletes the event.
                QCoreApplication::postEvent(scrn, new QEvent(MessageEventType(WM_STOPSAVER)));
                return;
            }
        }
        QCoreApplication::quit();
    });

    app.Run(*mainForm);
    return 0;
}
