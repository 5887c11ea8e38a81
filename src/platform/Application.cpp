/*
 * Runs the Qt event loop and calls one idle hook when the loop is about to wait. When paced, calls
 * start at least a screen refresh period apart: aboutToBlock measures the time since the last one
 * and, if it is too early, sets a timer that wakes the loop again.
 */
#include "platform/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <cstdio>

Application &App()
{
    static Application *app = new Application; // lives until the process ends
    return *app;
}

Application::Application()
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    // The timer only wakes the loop; the hook then runs when it is about to wait again.
    connect(&wake_, &QTimer::timeout, this, [] {});
    // The dispatcher exists only once the QApplication does, so App() must first be called after
    // that.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::aboutToBlock);
    sinceIdle_.start();
}

void Application::SetOnIdle(IdleHandler handler)
{
    onIdle_ = std::move(handler);
    if (!onIdle_)
        wake_.stop();
}

double Application::FramePeriodMs()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 0.0;
    // The negated test also catches NaN, and the 0 used when there is no screen.
    if (!(rate >= 10.0 && rate <= 1000.0))
        rate = 60.0;
    return 1000.0 / rate;
}

void Application::aboutToBlock()
{
    if (!onIdle_)
        return;
    if (paced_) {
        const double period = FramePeriodMs();
        const double elapsed = static_cast<double>(sinceIdle_.nsecsElapsed()) / 1e6;
        if (elapsed < period) {
            // At 60 Hz with 10 ms elapsed, 6.67 becomes 7 ms; rounding up avoids waking too early.
            if (!wake_.isActive())
                wake_.start(static_cast<int>(period - elapsed) + 1);
            return;
        }
    }
    // Restarted before the hook runs, so its own running time counts towards the period.
    sinceIdle_.restart();
    bool done = true;
    IdleHandler handler = onIdle_; // the hook may clear itself
    handler(done);
}

void Application::ShowException(const std::exception &error)
{
    QString text = QString::fromUtf8(error.what());
    if (!text.endsWith('.'))
        text += '.';
    std::fprintf(stderr, "caromb: %s\n", text.toLocal8Bit().constData());
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    box.exec();
}

int Application::Run(QWidget &mainForm)
{
    mainForm.setAttribute(Qt::WA_QuitOnClose, true);
    mainForm.show();
    QApplication::exec();
    return 0;
}
