#include "system/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <cstdio>

namespace caromba
{

Application &App()
{
    static Application *app = new Application; // lives until the process ends
    return *app;
}

Application::Application()
{
    // The clock only wakes the loop; the hook then runs when it is about to wait again.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::aboutToBlock);
    connect(&clock_, &FrameClock::woke, this, &Application::frameTime);
}

void Application::SetOnIdle(IdleHandler handler)
{
    onIdle_ = std::move(handler);
    nextFrame_ = 0;
    if (!onIdle_) {
        clock_.cancel();
        return;
    }
    // The screen is asked once a hook, not each time the loop is about to wait.
    period_ = static_cast<std::int64_t>(framePeriodMs() * 1e6);
}

double Application::framePeriodMs()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 0.0;
    if (!(rate >= 10.0 && rate <= 1000.0))
        rate = 60.0;
    return 1000.0 / rate;
}

void Application::aboutToBlock()
{
    if (!onIdle_)
        return;
    if (!paced_) {
        runHook();
        return;
    }
    // The loop has nothing to do until the frame's time, when the clock wakes it.
    if (nextFrame_ == 0)
        nextFrame_ = FrameClock::now();
    clock_.wakeEvery(nextFrame_, period_);
}

void Application::frameTime()
{
    if (!onIdle_ || !paced_ || nextFrame_ == 0)
        return;
    const std::int64_t now = FrameClock::now();
    if (now < nextFrame_)
        return;
    nextFrame_ += period_;
    if (nextFrame_ <= now)
        nextFrame_ += ((now - nextFrame_) / period_ + 1) * period_;
    // The loop was waiting for this time: it is idle, and what the hook posts is what its
    // next pass would deliver.
    inPacedHook_ = true;
    runHook();
    inPacedHook_ = false;
    // Taken out before delivery, which may run the loop and with it this again; the
    // buffer goes back afterwards, so that a frame allocates nothing.
    decltype(fromHook_) posted;
    posted.swap(fromHook_);
    for (const auto &[target, type] : posted)
        if (target) {
            QEvent message(type);
            QCoreApplication::sendEvent(target, &message);
        }
    posted.clear();
    if (fromHook_.empty())
        fromHook_.swap(posted);
}

void Application::runHook()
{
    bool done = true;
    IdleHandler handler = onIdle_; // the hook may clear itself
    handler(done);
}

void Application::PostMessage(QObject &target, QEvent::Type type)
{
    if (inPacedHook_) {
        fromHook_.emplace_back(&target, type);
        return;
    }
    QCoreApplication::postEvent(&target, new QEvent(type));
}

void Application::ShowException(const std::exception &error)
{
    QString text = QString::fromUtf8(error.what());
    if (!text.endsWith('.'))
        text += '.';
    if (reporter_) {
        reporter_(text);
        return;
    }
    std::fprintf(stderr, "caromb: %s\n", text.toLocal8Bit().constData());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Caromba"), text, QMessageBox::Ok);
    box.exec();
}

namespace
{
// Ends the application when the main form goes away. Qt's own rule waits for the last
// visible window, and a host's foreign window counts as one; so would a notice shown in
// it, which is why the loop is ended outright rather than asked to quit.
class MainFormWatch : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !static_cast<QWidget *>(watched)->isVisible())
            QCoreApplication::exit(0);
        return false;
    }
};
} // namespace

int Application::Run(QWidget &mainForm)
{
    MainFormWatch watch;
    mainForm.installEventFilter(&watch);
    mainForm.show();
    QApplication::exec();
    mainForm.removeEventFilter(&watch);
    return 0;
}

} // namespace caromba
