#include <QApplication>
#include <gtest/gtest.h>

// Every test program over Qt gets a QApplication so that widgets, fonts and images work;
// the platform is Qt's offscreen one unless the environment says otherwise.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef CAROMBA_TEST_ENV
    // A setting the whole program runs under, such as a scale factor.
    const QByteArray setting(CAROMBA_TEST_ENV);
    const qsizetype equals = setting.indexOf('=');
    qputenv(setting.left(equals).constData(), setting.mid(equals + 1));
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
