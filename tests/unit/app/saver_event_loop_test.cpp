/*
 * Checks that a SaverEventLoop sets QT_NO_GLIB to 1 while it lives if the variable was unset, lets
 * a value already there stand, and leaves the earlier state behind. A row prepares the variable,
 * reads it inside the object's scope and looks again after it.
 */
#include "app/SaverEventLoop.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <optional>

using namespace caromba;

namespace
{

struct LoopCase {
    const char *name;
    std::optional<const char *> before; // the user's own QT_NO_GLIB, if any
    const char *during;                 // what a QApplication made meanwhile reads
};

class SaverEventLoopTest : public ::testing::TestWithParam<LoopCase>
{
protected:
    // Rows with a value of their own leave it set, so it is removed before the next row expects it
    // unset.
    void TearDown() override { qunsetenv("QT_NO_GLIB"); }
};

TEST_P(SaverEventLoopTest, ChoosesQtsDispatcherOnlyMeanwhile)
{
    const LoopCase &c = GetParam();
    if (c.before)
        qputenv("QT_NO_GLIB", QByteArray(*c.before));
    {
        const SaverEventLoop loop;
        EXPECT_EQ(qgetenv("QT_NO_GLIB"), QByteArray(c.during));
    }
    // Unset and empty have to be told apart here, since qgetenv gives an empty array for both.
    EXPECT_EQ(qEnvironmentVariableIsSet("QT_NO_GLIB"), c.before.has_value());
    if (c.before) {
        EXPECT_EQ(qgetenv("QT_NO_GLIB"), QByteArray(*c.before));
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, SaverEventLoopTest,
                         ::testing::Values(LoopCase{"NoneOfTheUsers", std::nullopt, "1"},
                                           LoopCase{"TheUsersGlibStands", "", ""},
                                           LoopCase{"TheUsersOwnValueStands", "0", "0"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
