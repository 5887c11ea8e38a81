#include "raster/PixelFont.h"
#include "saver/ValueLabel.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <gtest/gtest.h>

using namespace caromba;

namespace
{

struct LabelCase {
    const char *name;
    const char *text;
    Qt::Alignment alignment;
};

class ValueLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

// A panel as the saver's are, with a plain label and a value label of the same place,
// size, font and colours; a value label shows its text exactly as the plain one does.
TEST_P(ValueLabelTest, ShowsWhatAPlainLabelShows)
{
    const LabelCase &c = GetParam();
    QFrame panel;
    panel.resize(300, 41);
    panel.setAutoFillBackground(true);
    panel.setBackgroundRole(QPalette::Button);
    panel.setFont(pixelFont(QStringLiteral("Arial"), 12));
    QPalette black = panel.palette();
    black.setColor(QPalette::WindowText, Qt::black);
    panel.setPalette(black);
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

INSTANTIATE_TEST_SUITE_P(
    Texts, ValueLabelTest,
    ::testing::Values(LabelCase{"Placeholder", "-9.99", Qt::AlignRight | Qt::AlignTop},
                      LabelCase{"EveryDigit", "1234567890.00", Qt::AlignRight | Qt::AlignTop},
                      LabelCase{"OnesSideBySide", "1111.11", Qt::AlignRight | Qt::AlignTop},
                      LabelCase{"CommaSeparator", "-10,25", Qt::AlignRight | Qt::AlignTop},
                      LabelCase{"LeftAligned", "-0.13", Qt::AlignLeft | Qt::AlignTop},
                      LabelCase{"ExponentForm", "-1.23456789E+10", Qt::AlignRight | Qt::AlignTop},
                      LabelCase{"NotANumber", "NAN", Qt::AlignRight | Qt::AlignTop},
                      LabelCase{"Empty", "", Qt::AlignRight | Qt::AlignTop}),
    [](const ::testing::TestParamInfo<LabelCase> &info) { return std::string(info.param.name); });

} // namespace
