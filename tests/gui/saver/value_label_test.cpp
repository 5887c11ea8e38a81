#include "raster/PixelFont.h"
#include "saver/ValueLabel.h"

#include "image_compare.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace caromba;

namespace
{

struct LabelCase {
    const char *name;
    const char *text;
    Qt::Alignment alignment;
    // Made of value characters only, so that the label draws it straight into memory.
    bool direct;
};

// As the saver's panels place their values.
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

const LabelCase labelCases[] = {
    {"Placeholder", "-9.99", Right, true},
    {"Typical", "-1234.56", Right, true},
    {"Short", "302.17", Right, true},
    {"OneDigit", "0", Right, true},
    {"EveryDigit", "1234567890.00", Right, true},
    {"OnesSideBySide", "1111.11", Right, true},
    {"CommaSeparator", "-10,25", Right, true},
    {"PlusSign", "+7,5", Right, true},
    {"LeftAligned", "-0.13", Qt::AlignLeft | Qt::AlignTop, true},
    {"WiderThanTheLabel", "-12345678901234567.00", Right, true},
    {"ExponentForm", "-1.23456789E+10", Right, false},
    {"NotANumber", "NAN", Right, false},
    {"Empty", "", Right, true},
};

std::string caseName(const ::testing::TestParamInfo<LabelCase> &info)
{
    return info.param.name;
}

// A panel as the saver's are: the Button role behind, the saver's font.
void makeSaverPanel(QFrame &panel)
{
    panel.resize(300, 41);
    panel.setAutoFillBackground(true);
    panel.setBackgroundRole(QPalette::Button);
    panel.setFont(pixelFont(QStringLiteral("Arial"), 12));
}

void setColour(QWidget &widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

class ValueLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

// A panel as the saver's are, with a plain label and a value label of the same place,
// size, font and colours; a value label shows its text exactly as the plain one does.
TEST_P(ValueLabelTest, ShowsWhatAPlainLabelShows)
{
    const LabelCase &c = GetParam();
    QFrame panel;
    makeSaverPanel(panel);
    setColour(panel, QPalette::WindowText, Qt::black);
    QLabel plain(&panel);
    ValueLabel value(&panel);
    for (QLabel *label : {&plain, static_cast<QLabel *>(&value)}) {
        label->setAlignment(c.alignment);
        label->setText(QString::fromLatin1(c.text));
    }
    plain.setGeometry(40, 4, 100, 15);
    value.setGeometry(160, 4, 100, 15);
    const QImage shot = panel.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const auto pixels = [&](const QRect &logical) {
        return shot.copy(
            QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toRect());
    };
    EXPECT_EQ(pixels(plain.geometry()), pixels(value.geometry()));
    EXPECT_EQ(
        value.textWidth(),
        int(std::ceil(QFontMetricsF(panel.font()).horizontalAdvance(QString::fromLatin1(c.text)))));
}

// Drawn straight into memory, a label gives what Qt renders of it, pixel for pixel, with
// each pen the saver's panels use and a coloured one, wherever it lands on the target,
// its text given as QLabel's or as a value, and writes nothing outside its own rectangle.
// A text it cannot draw so it leaves alone.
TEST_P(ValueLabelTest, DrawsIntoMemoryWhatQtRenders)
{
    const LabelCase &c = GetParam();
    // On the Button role a label's pen is its foreground role, ButtonText.
    const struct {
        const char *name;
        std::function<void(QWidget &panel, const QWidget &label)> setUp;
    } pens[] = {
        {"black WindowText, as the saver sets it",
         [](QWidget &panel, const QWidget &) {
             setColour(panel, QPalette::WindowText, Qt::black);
         }},
        {"the palette's own", [](QWidget &, const QWidget &) {}},
        {"coloured",
         [](QWidget &panel, const QWidget &label) {
             setColour(panel, label.foregroundRole(), QColor(0x1f, 0x5a, 0xa0));
         }},
    };
    const struct {
        const char *name;
        QPoint at;
    } places[] = {
        {"inside", QPoint(17, 9)},
        {"over the top left corner", QPoint(-23, -6)},
        {"over the bottom right corner", QPoint(95, 30)},
    };
    for (const auto &pen : pens)
        for (const bool asValue : {false, true}) {
            QFrame panel;
            makeSaverPanel(panel);
            ValueLabel value(&panel);
            pen.setUp(panel, value);
            value.setAlignment(c.alignment);
            value.setText(QString::fromLatin1(asValue ? "-8.88" : c.text));
            value.setGeometry(160, 4, 100, 15);
            if (asValue && !value.setValue(c.text))
                continue;
            for (const auto &place : places) {
                SCOPED_TRACE(std::string(pen.name) + " pen, " + place.name +
                             (asValue ? ", as a value" : ", as QLabel's text"));
                QImage before(150, 40, QImage::Format_RGB32);
                before.fill(QColor(0x12, 0x34, 0x56));
                QImage rendered = before;
                value.render(&rendered, place.at);
                QImage drawn = before;
                ASSERT_EQ(value.drawInto(drawn, place.at), c.direct);
                EXPECT_EQ(differingPixels(drawn, c.direct ? rendered : before), 0);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Texts, ValueLabelTest, ::testing::ValuesIn(labelCases), caseName);

// Where the label would not come out exactly as Qt renders it, it says so and draws
// nothing.
TEST(ValueLabelDrawIntoTest, RefusesWhatItCannotDrawExactly)
{
    const struct {
        const char *name;
        std::function<void(QFrame &panel, ValueLabel &value, QImage &target)> setUp;
    } cases[] = {
        {"a gradient behind",
         [](QFrame &panel, ValueLabel &, QImage &) {
             QLinearGradient gradient(0, 0, 0, 41);
             gradient.setColorAt(0, Qt::white);
             gradient.setColorAt(1, Qt::darkGray);
             QPalette palette = panel.palette();
             palette.setBrush(QPalette::Button, gradient);
             panel.setPalette(palette);
         }},
        {"a translucent pen",
         [](QFrame &panel, ValueLabel &value, QImage &) {
             setColour(panel, value.foregroundRole(), QColor(0, 0, 0, 128));
         }},
        {"a pen finer than a pixel holds",
         [](QFrame &panel, ValueLabel &value, QImage &) {
             setColour(panel, value.foregroundRole(), QColor::fromRgba64(0x1234, 0x5678, 0x9abc));
         }},
        {"no panel behind",
         [](QFrame &, ValueLabel &value, QImage &) { value.setParent(nullptr); }},
        {"a target with alpha",
         [](QFrame &, ValueLabel &, QImage &target) {
             target = target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
         }},
        {"a target of scaled pixels",
         [](QFrame &, ValueLabel &, QImage &target) { target.setDevicePixelRatio(2); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFrame panel;
        makeSaverPanel(panel);
        ValueLabel value(&panel);
        value.setAlignment(Right);
        value.setText(QStringLiteral("-1234.56"));
        value.setGeometry(160, 4, 100, 15);
        QImage target(150, 40, QImage::Format_RGB32);
        target.fill(QColor(0x12, 0x34, 0x56));
        c.setUp(panel, value, target);
        const QImage before = target.copy();
        EXPECT_FALSE(value.drawInto(target, QPoint(17, 9)));
        EXPECT_EQ(differingPixels(target, before), 0);
    }
}

} // namespace

namespace
{

struct RedrawCase {
    const char *name;
    const char *before;
    const char *after;
};

const RedrawCase redrawCases[] = {
    {"OneDigit", "302.17", "305.17"},     {"LastDigit", "302.17", "302.18"},
    {"SeparatorMoves", "1.234", "12.34"}, {"EveryCharacter", "111.11", "888.88"},
    {"Longer", "99.99", "100.00"},        {"SignAppears", "0.13", "-0.13"},
    {"Same", "302.17", "302.17"},
};

std::string redrawCaseName(const ::testing::TestParamInfo<RedrawCase> &info)
{
    return info.param.name;
}

class ValueLabelRedrawTest : public ::testing::TestWithParam<RedrawCase>
{
};

} // namespace

// A new value drawn over the old one ends as the new value drawn whole, while only the
// pixels that the characters which changed or moved inked, or ink now, are written, never
// the label's free space beside the text; drawn elsewhere, it is drawn whole.
TEST_P(ValueLabelRedrawTest, DrawsOnlyWhatChanged)
{
    const RedrawCase &c = GetParam();
    QFrame panel;
    makeSaverPanel(panel);
    setColour(panel, QPalette::WindowText, Qt::black);
    ValueLabel value(&panel);
    value.setAlignment(Right);
    value.setGeometry(40, 4, 40, 15);
    const QPoint at(17, 9);
    const QRect label(at, value.size());
    QImage blank(150, 40, QImage::Format_RGB32);
    blank.fill(QColor(0x12, 0x34, 0x56));

    ASSERT_TRUE(value.setValue(c.after));
    QImage whole = blank;
    ASSERT_TRUE(value.drawInto(whole, at));

    ASSERT_TRUE(value.setValue(c.before));
    QImage redrawn = blank;
    ASSERT_TRUE(value.drawInto(redrawn, at));
    const QImage before = redrawn.copy(); // not shared, so that redrawn keeps its pixels' place
    ASSERT_TRUE(value.setValue(c.after));
    QRect changed;
    ASSERT_TRUE(value.redrawInto(redrawn, at, changed));
    EXPECT_EQ(differingPixels(redrawn, whole), 0);
    EXPECT_TRUE(label.contains(changed) || changed.isEmpty());
    ASSERT_NO_FATAL_FAILURE(assertChangesWithin(before, redrawn, changed));
    EXPECT_LT(changed.width(), label.width());

    QImage elsewhere = before.copy();
    ASSERT_TRUE(value.redrawInto(elsewhere, at + QPoint(50, 0), changed));
    EXPECT_EQ(changed, QRect(at + QPoint(50, 0), value.size()));
}

INSTANTIATE_TEST_SUITE_P(Values, ValueLabelRedrawTest, ::testing::ValuesIn(redrawCases),
                         redrawCaseName);
