#pragma once

#include "core/State.h"
#include "setup/TSetup.h"
#include "system/ScreenMetrics.h"
#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "../widgets/qt_printers.h"

using namespace caromba;

// Each test gets a setup dialog of its own on a 640x480 screen, with CONTROL.INI in a
// scratch configuration directory.
class SetupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A closed dialog must not end the test program's event loops.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()).constData(), 1);
        SaverSettings = SaverSettingsRecord{};
        TestMode = false;
        setScreenSize(QSize(640, 480));
    }

    void TearDown() override
    {
        dialog.reset();
        setScreenSize(std::nullopt);
        unsetenv("XDG_CONFIG_HOME");
    }

    QString iniPath() const { return home.filePath(QStringLiteral("caromb/CONTROL.INI")); }

    void writeIni(const QByteArray &text)
    {
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("caromb")));
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray readIni() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The dialog as a configuration run shows it, after its first activation.
    TSetup &open()
    {
        dialog = std::make_unique<TSetup>();
        ::Setup = dialog.get();
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(dialog->firstActivation());
        return *dialog;
    }

    template <typename T = QWidget> T &control(const char *name)
    {
        T *found = dialog->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
    SpinEdit &spin(const char *name) { return control<SpinEdit>(name); }

    // Replaces a number control's text by typing, as a user does.
    void type(SpinEdit &edit, const QString &text)
    {
        edit.setFocus();
        edit.selectAll();
        if (text.isEmpty())
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(&edit, text);
    }

    // Lets the event loop run and wait, as it does between a user's actions.
    static void idle(int ms = 20)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Runs an action on the next modal window of type T once it shows, from inside its
    // modal loop.
    template <typename T, typename F> void whenModal(F action)
    {
        auto *poll = new QTimer(dialog.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
            auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            action(*window);
        });
        poll->start();
    }

    QTemporaryDir home;
    std::unique_ptr<TSetup> dialog;
};
