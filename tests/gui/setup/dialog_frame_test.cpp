/*
 * Runs one set of checks on the frame, size, position and closing of both the setup dialog and the
 * about box. Each case carries a factory for its form along with the expected client size and
 * caption, and the test builds the form, waits until it is exposed and then reads its flags and
 * geometry.
 */
#include "setup_fixture.h"

#include "setup/TAboutForm.h"

#include <QDialog>
#include <QScreen>
#include <functional>

using namespace caromba;

namespace
{

struct FormCase {
    const char *name;
    // A factory and not a form, because the parameter values are made when the tests are
    // registered, before SetUp has set the screen size.
    std::function<std::unique_ptr<QDialog>()> create;
    QSize clientSize;
    const char *caption;
};

void PrintTo(const FormCase &c, std::ostream *out)
{
    *out << c.name;
}

class DialogFrameTest : public SetupTest, public ::testing::WithParamInterface<FormCase>
{
};

// A dialog frame: a title, no window menu, no buttons, a size that cannot change, the client
// area centred on the screen; the window manager's close is the form's own way out and
// stores nothing.
TEST_P(DialogFrameTest, HasADialogFrameCentredOnTheScreen)
{
    const FormCase &c = GetParam();
    std::unique_ptr<QDialog> form = c.create();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
    const Qt::WindowFlags flags = form->windowFlags();
    // The type bits are compared as a whole: Qt::Tool also contains the bits of Qt::Dialog and
    // would pass a plain flag test.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    for (const Qt::WindowType none :
         {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
          Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags & none) << none;
    EXPECT_EQ(form->minimumSize(), c.clientSize);
    EXPECT_EQ(form->maximumSize(), c.clientSize);

    const QRect client = form->geometry();
    const QPointF screenCentre = QRectF(form->screen()->geometry()).center();
    EXPECT_EQ(client.size(), c.clientSize);
    // An odd size cannot be centred exactly on whole pixels: a width of 441 on a screen of 640
    // leaves 99.5 on each side. One pixel of difference is therefore allowed.
    EXPECT_LE(std::abs(QRectF(client).center().x() - screenCentre.x()), 1.0)
        << client.x() << "," << client.y();
    EXPECT_LE(std::abs(QRectF(client).center().y() - screenCentre.y()), 1.0)
        << client.x() << "," << client.y();

    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QFile::exists(iniPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DialogFrameTest,
    ::testing::Values(FormCase{"SetupDialog", [] { return std::make_unique<TSetup>(); },
                               QSize(441, 353), "Caromba Setup"},
                      FormCase{"AboutBox", [] { return std::make_unique<TAboutForm>(); },
                               QSize(417, 429), "About Caromba"}),
    [](const ::testing::TestParamInfo<FormCase> &info) { return std::string(info.param.name); });

} // namespace
