#pragma once

#include <QObject>
#include <functional>

namespace caromba
{

// Why the program is asked to stop: a stop signal (SIGUSR1, SIGTERM, SIGINT, SIGHUP from
// another program), or the loss of a watched window (WindowWatch).
enum StopCause : unsigned { StopBySignal = 1, StopByWindowLoss = 2 };

// Stop requests travel through one self-pipe, so that a signal handler or another thread
// can make them and the event loop answers them between two events.
namespace StopRequests
{

// Installs the handlers of the four stop signals. They stay installed until the process
// has ended, so that no number of stop signals, at any moment, start-up and shutdown
// included, is ever fatal. Call it first thing; later calls do nothing.
void installSignalHandlers();

// Makes a request; safe in a signal handler and on any thread.
void post(StopCause cause) noexcept;

// The stop signal that came last, or 0 when none came.
int lastSignal() noexcept;

// The signal that a run which ends by its stop signal ends by: the last one when it was
// SIGTERM, SIGINT or SIGHUP, else 0 (SIGUSR1 is the old platform's stop message).
int signalToEndBy() noexcept;

// For a run that ends by its stop signal (a host's): a stop that ends the process at once
// (StopAtOnce) ends it by that signal too, not with exit code 0.
void endAtOnceBySignal(bool bySignal) noexcept;

} // namespace StopRequests

// Answers the stop requests on the event loop, between two events: the callbacks of lost
// windows (WindowWatch::deliverLosses), then, when stop signals came, one call of
// onSignal for all of them.
class StopListener : public QObject
{
    Q_OBJECT
public:
    explicit StopListener(std::function<void()> onSignal);

private:
    std::function<void()> onSignal_;
};

// While one exists, a stop request ends the process at once with exit code 0, as does one
// made before it began (waiting, or on its way through the event loop): for work that
// keeps the event loop from answering in time and leaves nothing to save or to restore
// when it is cut short, the scene set-up of a saver run, after which the run only ends.
class StopAtOnce
{
public:
    StopAtOnce();
    ~StopAtOnce();
    StopAtOnce(const StopAtOnce &) = delete;
    StopAtOnce &operator=(const StopAtOnce &) = delete;
};

} // namespace caromba
