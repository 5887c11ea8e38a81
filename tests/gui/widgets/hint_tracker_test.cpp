/*
 * Checks how a hint text splits at its first bar and how the tracker uses the two parts: the long
 * one for the widget under the pointer, the short one as its tooltip. The split tests call static
 * functions on a table of texts. The others build a small window, move the real pointer or send
 * help events, and read the result from Hints(), whose callback also fills a list of reported
 * hints. That callback refers to the running test, so TearDown has to remove it.
 */
#include "case_name.h"
#include "qt_printers.h"
#include "widgets/HintTracker.h"

#include <QCursor>
#include <QEventLoop>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

using namespace caromba;

namespace
{

// The what of a row becomes its test name, so it must give a different name in each row of the
// table.
struct Parts {
    const char *what;
    const char *hint, *shortPart, *longPart;
};

void PrintTo(const Parts &p, std::ostream *out)
{
    *out << "hint '" << p.hint << "'";
}

class HintPartsTest : public ::testing::TestWithParam<Parts>
{
};

TEST_P(HintPartsTest, TheFirstBarSplitsShortFromLong)
{
    const QString hint = QString::fromUtf8(GetParam().hint);
    EXPECT_EQ(HintTracker::ShortHint(hint), QString::fromUtf8(GetParam().shortPart));
    EXPECT_EQ(HintTracker::LongHint(hint), QString::fromUtf8(GetParam().longPart));
}

// Only the first bar counts: "a|b|c" gives "a" and "b|c". A bar at either end leaves that side
// empty, whereas a text with no bar serves as both parts.
INSTANTIATE_TEST_SUITE_P(
    Hints, HintPartsTest,
    ::testing::Values(Parts{"short and long", "tip|long", "tip", "long"},
                      Parts{"long alone", "|long", "", "long"},
                      Parts{"short alone", "tip|", "tip", ""},
                      Parts{"without a bar both are the hint", "both", "both", "both"},
                      Parts{"empty", "", "", ""},
                      Parts{"later bars are part of the long", "a|b|c", "a", "b|c"}),
    NamedByWhat());

// A window whose group box holds an edit and a label, each with a hint of its own.
class HintTrackerTest : public ::testing::Test
{
protected:
    // The children lie apart inside the box, and plain gets no hint property, so that a search has
    // to climb from it to the box. The callback is set last, once the window is exposed, so shown
    // starts with the test's own pointer moves.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 300, 200);
        box = new QGroupBox(window.get());
        box->setGeometry(10, 10, 280, 180);
        box->setProperty(HintProperty, QStringLiteral("|box"));
        edit = new QLineEdit(box);
        edit->setGeometry(10, 20, 100, 24);
        edit->setProperty(HintProperty, QStringLiteral("Edit tip|edit"));
        label = new QLabel(QStringLiteral("label"), box);
        label->setGeometry(10, 60, 100, 20);
        label->setProperty(HintProperty, QStringLiteral("|label"));
        plain = new QLabel(QStringLiteral("plain"), box);
        plain->setGeometry(10, 100, 100, 20);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Hints().SetOnHint([this] { shown << Hints().Hint(); });
    }
    void TearDown() override { Hints().SetOnHint({}); }

    // Rests the pointer on a widget while the event loop waits.
    void rest(QWidget *widget, QPoint at = QPoint(5, 5))
    {
        QCursor::setPos(widget->mapToGlobal(at));
        // Events and timers are only handled while a loop runs, so 20 ms pass here before the
        // caller reads the hint.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // The window owns the widgets below through their parents, so the plain pointers are never
    // deleted here.
    std::unique_ptr<QWidget> window;
    QGroupBox *box = nullptr;
    QLineEdit *edit = nullptr;
    QLabel *label = nullptr;
    QLabel *plain = nullptr;
    QStringList shown;
};

TEST_F(HintTrackerTest, TheLongPartUpTheParentsBecomesTheHintAndEachChangeIsReported)
{
    rest(edit);
    EXPECT_EQ(Hints().Hint(), QStringLiteral("edit"));
    rest(edit, QPoint(20, 5)); // same hint: not reported again
    rest(plain);               // no hint of its own: its group box's
    EXPECT_EQ(Hints().Hint(), QStringLiteral("box"));
    // The box starts at (10, 10), so (1, 1) hits the bare window, where no widget up the chain has
    // a hint.
    rest(window.get(), QPoint(1, 1));
    EXPECT_EQ(Hints().Hint(), QString());
    // Four rests give three entries, and the change to an empty hint counts as one of them.
    EXPECT_EQ(shown, (QStringList{"edit", "box", ""}));
}

TEST_F(HintTrackerTest, ADisabledControlGivesWayToItsParentButALabelStillCounts)
{
    // Both are disabled alike, so the different results come from the kind of widget: the edit
    // yields to "box", the label keeps "label".
    edit->setEnabled(false);
    label->setEnabled(false);
    rest(edit);
    EXPECT_EQ(Hints().Hint(), QStringLiteral("box"));
    rest(label);
    EXPECT_EQ(Hints().Hint(), QStringLiteral("label"));
}

TEST_F(HintTrackerTest, TheShortPartIsTheTooltipAndAnEmptyOneShowsNone)
{
    // The label's hint is "|label", whose short part is empty, and that has to suppress even a
    // tooltip set through Qt. This half runs first, as a tip still showing from the edit would
    // spoil the check.
    label->setToolTip(QStringLiteral("Qt's own"));
    QHelpEvent onLabel(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(label, &onLabel);
    EXPECT_FALSE(QToolTip::isVisible());

    // Sending the help event directly avoids the wait for Qt's tooltip delay.
    QHelpEvent onEdit(QEvent::ToolTip, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(edit, &onEdit);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Edit tip"));
}

} // namespace
