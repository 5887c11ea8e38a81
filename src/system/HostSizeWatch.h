#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace caromba
{

// Calls back with the new size each time a foreign window (a host's) changes size from the
// one given, which the caller has already asked for: at once from the X server's notice, or
// at the latest from a poll twice a second.
class HostSizeWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    HostSizeWatch(std::uint32_t window, QSize size, std::function<void(QSize)> onResized);
    ~HostSizeWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void sizeIs(QSize size);

    std::uint32_t window_;
    std::function<void(QSize)> onResized_;
    QSize size_;
    QTimer timer_;
};

} // namespace caromba
