#pragma once

#include "system/FrameClock.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace caromba
{

// The application object of the saver's forms, over the QApplication that must exist:
// the idle hook, the standard error report and the run of the main form.
class Application : public QObject
{
    Q_OBJECT
public:
    // The idle hook gets a done flag preset to true; the loop then waits for a message.
    using IdleHandler = std::function<void(bool &done)>;

    // One handler slot; an empty handler clears it.
    void SetOnIdle(IdleHandler handler);
    bool HasOnIdle() const { return static_cast<bool>(onIdle_); }

    // paced (the default), the hook runs once per display refresh, on the timeline of
    // whole display periods from the hook's installation, so frames neither drift nor
    // bunch; a slot missed by more than a period is skipped: the loop waits for the
    // frame's time and the hook runs when it comes. Unpaced it runs each time the loop is
    // about to wait.
    void setPaced(bool paced) { paced_ = paced; }

    // Posts a message of ours (an event type without data) to target, which the message
    // loop delivers on its next pass. One that a paced idle hook posts is delivered as
    // soon as the hook returns, which is that next pass, without waking the loop anew.
    void PostMessage(QObject &target, QEvent::Type type);

    // The standard error report: a critical message box with the text and a full stop,
    // the text also on standard error.
    void ShowException(const std::exception &error);

    // Takes the report's text instead of the box, where nobody could close one (a run
    // without a display); an empty reporter brings the box back.
    using ErrorReporter = std::function<void(const QString &text)>;
    void setErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }

    // Shows the main form and dispatches messages until it closes.
    int Run(QWidget &mainForm);

    // The time between two frames on the primary screen, in milliseconds.
    static double framePeriodMs();

private:
    friend Application &App();
    Application();
    void aboutToBlock();
    void frameTime();
    void runHook();

    IdleHandler onIdle_;
    ErrorReporter reporter_;
    bool paced_ = true;
    std::int64_t nextFrame_ = 0; // none before the hook's first run
    std::int64_t period_ = 1;    // of the display, in ns, as the hook was set
    FrameClock clock_;
    bool inPacedHook_ = false;
    std::vector<std::pair<QPointer<QObject>, QEvent::Type>> fromHook_;
};

// The one application object; QApplication must exist before the first call.
Application &App();

// Runs an event handler's body; an error that escapes it goes to the standard error
// report, as the class library's message loop did.
template <typename F> void guarded(F &&body)
{
    try {
        body();
    } catch (const std::exception &error) {
        App().ShowException(error);
    }
}

} // namespace caromba
