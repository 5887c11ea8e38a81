#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace caromba
{

// SIGUSR1, SIGTERM, SIGINT and SIGHUP, turned into a call on the event loop through a
// self-pipe, so that another program can stop a running saver.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(std::function<void(int signal)> onSignal);
    ~StopSignals() override;

private:
    std::function<void(int)> onSignal_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace caromba
