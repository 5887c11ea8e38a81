#include "system/Application.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace caromba;

namespace
{

const QEvent::Type Message = QEvent::Type(QEvent::registerEventType());

// Writes down what reaches it.
class Target : public QObject
{
public:
    explicit Target(std::string &log) : log_(&log) {}
    bool event(QEvent *event) override
    {
        if (event->type() != Message)
            return QObject::event(event);
        *log_ += 'M';
        return true;
    }

private:
    std::string *log_;
};

// Runs the loop until the hook has run the given times, writing down each time the loop
// wakes from a wait as 'a' and each run of the hook as 'H'.
void runHooks(const std::function<void()> &hook, int times, std::string &log)
{
    QEventLoop loop;
    int runs = 0;
    const auto connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                             &QAbstractEventDispatcher::awake, [&] { log += 'a'; });
    App().SetOnIdle([&](bool &) {
        log += 'H';
        hook();
        if (++runs == times) {
            App().SetOnIdle({});
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        }
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a hook that never runs
    loop.exec();
    QObject::disconnect(connection);
    App().SetOnIdle({});
}

} // namespace

// What the paced hook posts is delivered as soon as the hook returns, once for each
// post, without the loop waking once more for it.
TEST(IdleHookTest, APostOfTheHookIsDeliveredBeforeTheLoopWaits)
{
    std::string log;
    Target target(log);
    runHooks([&] { App().PostMessage(target, Message); }, 3, log);
    std::string runs;
    for (const char c : log)
        if (c != 'a')
            runs += c;
    EXPECT_EQ(runs, "HMHMHM");
    EXPECT_EQ(log.find("Ha"), std::string::npos) << log;
}

// Posted outside the hook, a message goes through the loop's queue; a target that is
// gone before delivery gets nothing, and nothing breaks.
TEST(IdleHookTest, OtherPostsAndGoneTargets)
{
    std::string log;
    Target target(log);
    App().PostMessage(target, Message);
    EXPECT_EQ(log, "");
    QCoreApplication::sendPostedEvents(&target, Message);
    EXPECT_EQ(log, "M");

    log.clear();
    auto gone = std::make_unique<Target>(log);
    runHooks(
        [&] {
            if (gone) {
                App().PostMessage(*gone, Message);
                gone.reset();
            }
        },
        2, log);
    EXPECT_EQ(log.find('M'), std::string::npos) << log;
}
