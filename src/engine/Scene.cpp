#include "engine/Engine.h"

#include "core/Numeric.h"
#include "core/Random.h"
#include "core/State.h"
#include "engine/SaverWindow.h"
#include "raster/BitmapFile.h"
#include "raster/PictureChoice.h"
#include "raster/PixelFont.h"
#include "settings/Settings.h"
#include "system/ScreenMetrics.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QString>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace caromba
{

namespace
{

constexpr long double MassReferenceDiameter = 50.0L;
constexpr int NoticeColumnWidth = 200;
constexpr int NoticeRowHeight = 16;

struct BallBackdrop {
    const std::string &fileName;
    QRgb fallbackColour;
    const char *notice;
};

void randomStart(int i, int half)
{
    BallDiameter[i] = (Random(4) + 1) * BallSizeStep;
    BallMass[i] = BallDiameter[i] / MassReferenceDiameter;
    BallMass[i] = BallMass[i] * (BallMass[i] * BallMass[i]);
    const long double d = BallDiameter[i];
    BallX[i] = (i - 1) * half + 1 + Random(Round(half - d - 1));
    BallY[i] = 1 + Random(Round(ScreenHeight - d - 1));
    BallVX[i] = Random(2) + 1;
    BallVY[i] = Random(2) + 1;
    if (Random(2) == 0)
        BallVX[i] = -BallVX[i];
    if (Random(2) == 0)
        BallVY[i] = -BallVY[i];
}

void startFromSettings(int i, std::int16_t size, std::int16_t mass, std::int16_t posX,
                       std::int16_t posY, std::int16_t velX, std::int16_t velY)
{
    BallDiameter[i] = static_cast<long double>(size) * BallSizeStep;
    BallMass[i] = mass;
    BallX[i] = posX - BallDiameter[i] / 2.0L;
    BallY[i] = posY - BallDiameter[i] / 2.0L;
    BallVX[i] = velX;
    BallVY[i] = velY;
}

// The notice picture of a ball whose file cannot be opened: the colour, and the notice in
// a grid over it, rows outer and columns inner, so that a notice wider than its cell is
// covered at its end by the next one. Text drawn at whole pixels looks the same wherever
// it stands, so the notice is drawn once and laid like a stamp.
void paintFallback(Bitmap &b, const BallBackdrop &backdrop)
{
    b.setSize(ScreenWidth, ScreenHeight);
    b.fillRect(QRect(0, 0, ScreenWidth, ScreenHeight), backdrop.fallbackColour);
    QFont font = pixelFont(QStringLiteral("Arial"), 12); // 9 points at 96 dots an inch
    // Plain pixels, as the old system drew its fonts, so the notice reads the same anywhere.
    font.setStyleStrategy(QFont::NoAntialias);
    const QRgb textColour = QGuiApplication::palette().color(QPalette::WindowText).rgb();
    const QString notice = QString::fromLatin1(backdrop.notice);
    const QFontMetrics metrics(font);
    Bitmap stamp;
    stamp.setSize(metrics.horizontalAdvance(notice), metrics.height());
    stamp.drawText(QPoint(0, 0), notice, font, textColour, backdrop.fallbackColour);
    for (int r = 0; r <= ScreenHeight / NoticeRowHeight; ++r)
        for (int c = 0; c <= ScreenWidth / NoticeColumnWidth; ++c)
            b.copyRect(QPoint(NoticeColumnWidth * c, NoticeRowHeight * r), stamp,
                       stamp.image().rect());
}

// Lays the ball's picture side by side over a screen-sized bitmap, into the ball's picture
// holder; the notice picture where the file cannot be opened, or the folder in its place
// holds no picture, which alone is worth a word. A file that opens but cannot be read
// ends the set-up with its error.
void buildBackdrop(int ball, const BallBackdrop &backdrop, PictureChoice &choice)
{
    Bitmap &holder = Scrn->ImagePicture(ball);
    Bitmap b;
    try {
        b = loadPicture(backdrop.fileName, choice);
    } catch (const BitmapOpenError &error) {
        if (dynamic_cast<const NoPictureInFolder *>(&error))
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                         error.what());
        paintFallback(b, backdrop);
        holder = b;
        return;
    }
    holder = b;
    b.setSize(ScreenWidth, ScreenHeight);
    // The same pixels as copying the tile to each place in turn, in the time of one copy
    // of the screen rather than one copy per tile.
    b.tileWith(holder);
    holder = b;
}

} // namespace

void checkFieldSize(QSize field)
{
    if (field.width() <= MaxFieldSide && field.height() <= MaxFieldSide &&
        std::int64_t(field.width()) * field.height() <= MaxBitmapPixels)
        return;
    throw std::runtime_error("The saver's field of " + std::to_string(field.width()) + " x " +
                             std::to_string(field.height()) +
                             " pixels is too large for its pictures, which hold at most " +
                             std::to_string(MaxBitmapPixels) + " pixels and " +
                             std::to_string(MaxFieldSide) + " a side");
}

void InitScene()
{
    Randomize();
    if (!TestMode)
        LoadSettings();
    const QSize screen = screenSize();
    ScreenWidth = static_cast<std::int16_t>(screen.width());
    ScreenHeight = static_cast<std::int16_t>(screen.height());

    const int half = ScreenWidth / 2;
    randomStart(1, half);
    randomStart(2, half);
    const SaverSettingsRecord &s = SaverSettings;
    if (!s.Rand1)
        startFromSettings(1, s.Size1, s.Mass1, s.PosX1, s.PosY1, s.VelX1, s.VelY1);
    if (!s.Rand2)
        startFromSettings(2, s.Size2, s.Mass2, s.PosX2, s.PosY2, s.VelX2, s.VelY2);

    // Apart from Random, so that a folder's picture changes no other draw; seeded as it is.
    PictureChoice choice(fixedSeed());
    buildBackdrop(1, {s.BMP1, qRgb(0, 128, 128), "BMP1 not found or not specified..."}, choice);
    buildBackdrop(2, {s.BMP2, qRgb(0, 255, 255), "BMP2 not found or not specified..."}, choice);
    BallBitmap[1] = &Scrn->ImagePicture(1);
    BallBitmap[2] = &Scrn->ImagePicture(2);
}

} // namespace caromba
