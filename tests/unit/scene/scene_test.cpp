/*
 * Runs InitScene against a fake window and checks what it leaves in the global ball state and in
 * the two backdrop pictures. The fixture first sets the globals InitScene reads, namely the
 * window, settings, screen size and seed; a test then changes some of them, calls InitScene and
 * compares the result with values worked out independently. Covered are random and fixed starts,
 * tiling, the notice shown for a file that cannot be opened, errors that end the set-up halfway,
 * and the profile as the source of settings. The limits on field size are checked apart, without
 * the fixture.
 */
#include "core/Random.h"
#include "core/State.h"
#include "engine/Engine.h"
#include "raster/BitmapFile.h"
#include "settings/Settings.h"
#include "system/ScreenMetrics.h"

#include "case_name.h"
#include "fake_saver_window.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace caromba;

namespace
{

const std::string Fixtures = CAROMBA_FIXTURES "/bmp/";
// The notice's background: Teal for ball 1, Aqua for ball 2.
const QRgb Teal = qRgb(0, 128, 128);
const QRgb Aqua = qRgb(0, 255, 255);

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest makes a new fixture object for each test, so the pointer has to be set anew
        // to this one's window.
        Scrn = &window_;
        SaverSettings = SaverSettingsRecord();
        // Both balls start with a readable picture, so a test that changes one path is not
        // disturbed by the other.
        SaverSettings.BMP1 = SaverSettings.BMP2 = Fixtures + "rgb24.bmp";
        // With TestMode on, InitScene takes SaverSettings as it stands; otherwise the profile
        // would replace what the tests put there.
        TestMode = true;
        setScreenSize(QSize(640, 480));
        setFixedSeed(1);
    }
    void TearDown() override
    {
        // These overrides are global and outlive the fixture; without clearing them, a later test
        // would inherit this one's screen, seed or profile path.
        setScreenSize(std::nullopt);
        setFixedSeed(std::nullopt);
        setControlIniPath(std::nullopt);
        TestMode = false;
    }

    const QImage &backdrop(int ball) { return window_.ImagePicture(ball).image(); }

    // The backdrop shows the tile repeated from the top-left corner, cut at the edges.
    void expectTiled(int ball, const QImage &tile)
    {
        const QImage &b = backdrop(ball);
        // An ASSERT returns from this helper alone: the first wrong pixel ends the comparison,
        // while the calling test goes on. The size comes first because the loops run over the
        // backdrop's own size and would pass on one too small.
        ASSERT_EQ(b.size(), QSize(ScreenWidth, ScreenHeight));
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                ASSERT_EQ(b.pixel(x, y), tile.pixel(x % tile.width(), y % tile.height()))
                    << "ball " << ball << " at " << x << "," << y;
    }

    FakeSaverWindow window_;
};

QImage writeTile(const QString &path, int width, int height)
{
    QImage tile(width, height, QImage::Format_RGB32);
    // The colour encodes the position, so a shifted or swapped tile shows. Pixel (300, 260) gets
    // red 44, green 4 and blue 1 * 16 + 1 = 17; positions stay distinct for sides up to 4096.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tile.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    // EXPECT and not ASSERT, since ASSERT returns without a value and would not compile in a
    // function that returns an image.
    EXPECT_TRUE(tile.save(path, "BMP"));
    return tile;
}

// The seven draws of each ball, in order, straight from the generator.
struct Draws {
    int diameter, x, y, vx, vy;
};

// The order of the calls is what is tested: swapping two of them would hand each the other's
// number. The diameter must come first because the ranges of x and y depend on it, and the signs
// come after both speeds.
Draws drawBall(int i, int half, int height)
{
    Draws d{};
    d.diameter = (Random(4) + 1) * 50;
    // Random(n) gives 0 to n - 1, which keeps the ball within its half. For ball 2 with half 320
    // and diameter 200, x is 321 + Random(119), so 321 to 439, and the right edge stays below 640.
    d.x = (i - 1) * half + 1 + Random(half - d.diameter - 1);
    d.y = 1 + Random(height - d.diameter - 1);
    d.vx = Random(2) + 1;
    d.vy = Random(2) + 1;
    if (Random(2) == 0)
        d.vx = -d.vx;
    if (Random(2) == 0)
        d.vy = -d.vy;
    return d;
}

void expectBall(int i, const Draws &d)
{
    EXPECT_EQ(BallDiameter[i], d.diameter);
    // Diameters drawn at random are multiples of 50, so the division is exact; a diameter of 150
    // gives size 3 and mass 27.
    const long double size = d.diameter / 50;
    EXPECT_EQ(BallMass[i], size * size * size);
    EXPECT_EQ(BallX[i], d.x);
    EXPECT_EQ(BallY[i], d.y);
    EXPECT_EQ(BallVX[i], d.vx);
    EXPECT_EQ(BallVY[i], d.vy);
}

TEST_F(SceneTest, RandomStartsDrawInOrderAndBall1sSettingsLeaveBall2Alone)
{
    for (const std::uint32_t seed : {1u, 77u, 4000000000u}) {
        setFixedSeed(seed);
        // setFixedSeed serves InitScene, while RandSeed starts the draws made here directly. Both
        // must hold the same seed, and InitScene has to start again from it although these draws
        // have moved the generator on.
        RandSeed = seed;
        // The declarators are evaluated from left to right, so ball 1 takes the first seven
        // numbers and ball 2 the next seven.
        const Draws first = drawBall(1, 320, 480), second = drawBall(2, 320, 480);
        SaverSettings.Rand1 = true;
        InitScene();
        expectBall(1, first);
        expectBall(2, second);
        // Ball 1 now follows its settings, yet ball 2 must start as before: ball 1's seven numbers
        // have to be used up even when they are not wanted.
        SaverSettings.Rand1 = false;
        InitScene();
        EXPECT_EQ(BallDiameter[1], 100);
        expectBall(2, second);
    }
}

TEST_F(SceneTest, RandomStartsKeepTheirHalvesOnA640x480Screen)
{
    // Per ball and diameter, the least and greatest x and y seen.
    std::map<std::pair<int, int>, std::pair<QPoint, QPoint>> seen;
    std::set<std::pair<int, int>> velocities;
    QTemporaryDir dir;
    const QString tile = dir.filePath("tile.bmp");
    writeTile(tile, 320, 240);
    SaverSettings.BMP1 = SaverSettings.BMP2 = tile.toStdString();
    for (std::uint32_t n = 0; n < 1000; ++n) {
        // The product wraps at 2^32; because the multiplier is odd, the thousand seeds all differ.
        setFixedSeed(n * 2654435761u); // spread out: neighbouring seeds give related runs
        InitScene();
        for (int i = 1; i <= 2; ++i) {
            const int d = int(BallDiameter[i]);
            ASSERT_TRUE(d == 50 || d == 100 || d == 150 || d == 200) << d;
            const long double size = d / 50;
            ASSERT_EQ(BallMass[i], size * size * size);
            const QPoint at(int(BallX[i]), int(BallY[i]));
            // Positions are stored as floating point; this shows that they are whole numbers and
            // that the conversion to int lost nothing.
            ASSERT_EQ(BallX[i], at.x());
            ASSERT_EQ(BallY[i], at.y());
            // The first sighting sets both corners to this start; later ones return the stored
            // entry to be widened. x and y are widened separately, so a corner need not be a start
            // that occurred.
            auto [it, fresh] = seen.try_emplace({i, d}, at, at);
            it->second.first = QPoint(std::min(it->second.first.x(), at.x()),
                                      std::min(it->second.first.y(), at.y()));
            it->second.second = QPoint(std::max(it->second.second.x(), at.x()),
                                       std::max(it->second.second.y(), at.y()));
            velocities.insert({int(BallVX[i]), int(BallVY[i])});
        }
    }
    // Two balls times four diameters.
    ASSERT_EQ(seen.size(), 8u);
    // Every start lies in its range, and the starts spread over all of it.
    for (const auto &[key, range] : seen) {
        const auto [i, d] = key;
        // For ball 1 with diameter 200 the range is (1, 1) to (119, 279).
        const QPoint least((i - 1) * 320 + 1, 1), most((i - 1) * 320 + 320 - d - 1, 480 - d - 1);
        SCOPED_TRACE(testing::Message() << "ball " << i << ", diameter " << d);
        EXPECT_GE(range.first.x(), least.x());
        EXPECT_GE(range.first.y(), least.y());
        EXPECT_LE(range.second.x(), most.x());
        EXPECT_LE(range.second.y(), most.y());
        // The gaps in x and y are added. Some 250 starts are expected for each ball and diameter,
        // enough to come this near both corners.
        EXPECT_LE((range.first - least).manhattanLength(), 20);
        EXPECT_LE((most - range.second).manhattanLength(), 20);
    }
    // Four values, -2, -1, 1 and 2, on each axis give 16 pairs, counted over both balls together.
    EXPECT_EQ(velocities.size(), 16u);
    for (const auto &[vx, vy] : velocities) {
        EXPECT_TRUE(std::abs(vx) == 1 || std::abs(vx) == 2);
        EXPECT_TRUE(std::abs(vy) == 1 || std::abs(vy) == 2);
    }
}

// The 16-bit members are the settings put in; diameter, x and y are the results expected, wider
// because they may leave the 16-bit range.
struct Fixed {
    const char *what;
    std::int16_t size, mass, posX, posY, velX, velY;
    long double diameter, x, y;
};

// WithParamInterface adds the parameter without a second Test base, which TestWithParam would
// bring beside SceneTest's.
class FixedStartTest : public SceneTest, public ::testing::WithParamInterface<Fixed>
{
};

TEST_P(FixedStartTest, TakesTheSettingsWithTheCentreAsPosition)
{
    const Fixed f = GetParam();
    SaverSettingsRecord &s = SaverSettings;
    s.Rand1 = s.Rand2 = false;
    // Both balls get the same values, so one row of the table checks the settings of each.
    s.Size1 = s.Size2 = f.size;
    s.Mass1 = s.Mass2 = f.mass;
    s.PosX1 = s.PosX2 = f.posX;
    s.PosY1 = s.PosY2 = f.posY;
    s.VelX1 = s.VelX2 = f.velX;
    s.VelY1 = s.VelY2 = f.velY;
    InitScene();
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(BallDiameter[i], f.diameter);
        EXPECT_EQ(BallMass[i], f.mass);
        EXPECT_EQ(BallX[i], f.x);
        EXPECT_EQ(BallY[i], f.y);
        EXPECT_EQ(BallVX[i], f.velX);
        EXPECT_EQ(BallVY[i], f.velY);
    }
}

// The diameter is 50 times the size, and the position is the centre less half the diameter: size 1
// at (500, 325) gives 50 and (475, 300). Size 30000 gives 1500000, which 16-bit arithmetic could
// not hold.
INSTANTIATE_TEST_SUITE_P(
    Settings, FixedStartTest,
    ::testing::Values(
        Fixed{"ball 1's defaults", 2, 8, 51, 51, 0, 0, 100, 1, 1},
        Fixed{"ball 2's defaults", 1, 1, 500, 325, -5, -4, 50, 475, 300},
        Fixed{"size 3 centred at 100", 3, 5, 100, 100, 1, 1, 150, 25, 25},
        // beyond the dialog's ranges, taken as they are
        Fixed{"size 0 at the extremes", 0, 0, -30000, 30000, 30000, -30000, 0, -30000, 30000},
        Fixed{"size 30000 with a negative mass", 30000, -1, 0, 0, 0, 0, 1500000, -750000, -750000}),
    NamedByWhat());

TEST_F(SceneTest, TilesCoverTheScreenFromTheTopLeft)
{
    QTemporaryDir dir;
    // 7 columns (the last 40 pixels wide) by 6 rows; once exactly; once, cut to 640 x 480.
    for (const QSize size : {QSize(100, 80), QSize(640, 480), QSize(800, 600), QSize(1, 1)}) {
        const QString path = dir.filePath(QStringLiteral("tile%1.bmp").arg(size.width()));
        const QImage tile = writeTile(path, size.width(), size.height());
        SaverSettings.BMP1 = path.toStdString();
        InitScene();
        expectTiled(1, tile);
    }
}

TEST_F(SceneTest, EveryKindOfBitmapIsTiledPixelExact)
{
    // Each bitmap is paired with a reference picture of the same pixels, which Qt reads directly,
    // so the expected tile does not pass through InitScene.
    const std::pair<const char *, const char *> kinds[] = {
        {"b1.bmp", "p2.ppm"},         {"p4.bmp", "p16.ppm"},        {"p8.bmp", "p16.ppm"},
        {"rle4.bmp", "p16.ppm"},      {"rle8.bmp", "p16.ppm"},      {"rgb555.bmp", "rgb5.ppm"},
        {"rgb565.bmp", "rgb5.ppm"},   {"rgb24.bmp", "rgb.ppm"},     {"rgb32.bmp", "rgb.ppm"},
        {"topdown24.bmp", "rgb.ppm"}, {"os2_24.bmp", "rgb.ppm"},    {"os2_4.bmp", "p16.ppm"},
        {"os2v2_24.bmp", "rgb.ppm"},  {"im_os2_24.bmp", "rgb.ppm"}, {"rgb.png", "rgb.ppm"}};
    // A width of 61 holds four whole tiles of the 13-pixel rgb24.bmp and 9 pixels of a fifth, so
    // the cut at the edge is compared too.
    setScreenSize(QSize(61, 23));
    for (const auto &[file, reference] : kinds) {
        SCOPED_TRACE(file);
        SaverSettings.BMP1 = SaverSettings.BMP2 = Fixtures + file;
        InitScene();
        const QImage tile = QImage(QString::fromStdString(Fixtures + reference));
        expectTiled(1, tile);
        expectTiled(2, tile);
    }
}

TEST_F(SceneTest, FilesThatCannotBeOpenedGetTheNoticePicture)
{
    // An empty path and a path to a missing file must both lead to the notice, not to an error.
    SaverSettings.BMP1.clear();
    SaverSettings.BMP2 = "/no/such/picture.bmp";
    InitScene();
    const QRgb text = QGuiApplication::palette().color(QPalette::WindowText).rgb();
    for (const auto &[ball, colour] : {std::pair{1, Teal}, std::pair{2, Aqua}}) {
        const QImage &b = backdrop(ball);
        ASSERT_EQ(b.size(), QSize(640, 480));
        std::set<QRgb> colours;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                colours.insert(b.pixel(x, y));
        // Exactly two colours means that the text has no blended edge pixels, so it was drawn
        // without antialiasing.
        EXPECT_EQ(colours, (std::set<QRgb>{colour, text}));
        // A notice at x = 0, 200, 400 and 600 of every row y = 0, 16, ... 464, each the
        // same as the first as far as the screen shows it; row 480 lies below the screen.
        const QImage first = b.copy(0, 0, 200, 16);
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 4; ++c) {
                // The fourth column starts at 600 and has 40 pixels left, so just that much of the
                // notice is compared there.
                const int width = std::min(200, 640 - 200 * c);
                ASSERT_EQ(b.copy(200 * c, 16 * r, width, 16), first.copy(0, 0, width, 16))
                    << ball << ": " << c << "," << r;
            }
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 200; ++x)
                inked += first.pixel(x, y) == text;
        // Without this, cells that agree because hardly anything was drawn in them would pass.
        EXPECT_GT(inked, 100);
        EXPECT_EQ(first.pixel(199, 8), colour); // the notice ends inside its cell

        // The same as drawing every notice one by one.
        Bitmap direct;
        direct.setSize(640, 480);
        direct.fillRect(QRect(0, 0, 640, 480), colour);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(12);
        font.setStyleStrategy(QFont::NoAntialias);
        const QString notice = QStringLiteral("BMP%1 not found or not specified...").arg(ball);
        // Row 30 starts at y = 480, just below the picture, and so leaves no mark on it.
        for (int r = 0; r <= 30; ++r)
            for (int c = 0; c <= 3; ++c)
                direct.drawText(QPoint(200 * c, 16 * r), notice, font, text, colour);
        EXPECT_EQ(b, direct.image());
    }
    EXPECT_EQ(BallBitmap[1], &window_.ImagePicture(1));
    EXPECT_EQ(BallBitmap[2], &window_.ImagePicture(2));
}

TEST_F(SceneTest, AFileThatIsNoBitmapEndsTheSetUpWithItsName)
{
    const std::string broken = Fixtures + "notabitmap.bmp";
    SaverSettings.BMP1 = broken;
    // Cleared first, so that a pointer left by an earlier set-up cannot be taken for one set by
    // this call.
    BallBitmap[1] = BallBitmap[2] = nullptr;
    try {
        InitScene();
        FAIL() << "no error";
    } catch (const std::exception &error) {
        EXPECT_NE(std::string(error.what()).find(broken), std::string::npos) << error.what();
    }
    EXPECT_TRUE(window_.ImagePicture(2).isEmpty()); // ball 2's backdrop is not built
    EXPECT_EQ(BallBitmap[1], nullptr);
    EXPECT_NE(BallDiameter[2], 0); // the ball state is set already

    // Now the second file fails: ball 1's backdrop is already built, yet BallBitmap[1] stays null,
    // so the pointers are set after both backdrops have succeeded.
    SaverSettings.BMP1 = Fixtures + "rgb24.bmp";
    SaverSettings.BMP2 = Fixtures + "truncated.bmp";
    EXPECT_THROW(InitScene(), BitmapReadError);
    EXPECT_EQ(window_.ImagePicture(1).width(), 640);
    EXPECT_EQ(BallBitmap[1], nullptr);
}

TEST_F(SceneTest, SettingsComeFromTheProfileUnlessInATestRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CONTROL.INI");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Screen Saver.Velkins' Caromba]\nRand1=0\nSize1=3\nMass1=5\nPosX1=200\n");
    // Closing writes out the buffered text before InitScene reads the file by its path.
    file.close();
    setControlIniPath(path.toStdString());

    TestMode = false;
    InitScene();
    EXPECT_EQ(BallDiameter[1], 150);
    EXPECT_EQ(BallMass[1], 5);
    // Size 3 is 150 wide, so a centre at 200 puts the left edge at 200 - 75 = 125.
    EXPECT_EQ(BallX[1], 125);

    // The profile still says size 3; a diameter of 50 shows that it was not read again.
    SaverSettings.Size1 = 1;
    TestMode = true;
    InitScene();
    EXPECT_EQ(BallDiameter[1], 50);
}

TEST_F(SceneTest, SmallAndOddScreensSetUpWithoutFault)
{
    // Some of these leave a ball no room: at height 80, a diameter of 100 makes the range for y 80
    // - 100 - 1 = -21, and at height 201 a diameter of 200 makes it 0. The set-up must still
    // finish, with y at least 1.
    for (const QSize size : {QSize(100, 80), QSize(1, 1), QSize(403, 201), QSize(16, 3000)}) {
        setScreenSize(size);
        for (const bool fallback : {false, true}) {
            SaverSettings.BMP1 = fallback ? "" : Fixtures + "rgb24.bmp";
            InitScene();
            EXPECT_EQ(ScreenWidth, size.width());
            EXPECT_EQ(backdrop(1).size(), size);
            EXPECT_EQ(backdrop(2).size(), size);
            for (int i = 1; i <= 2; ++i)
                EXPECT_GE(BallY[i], 1);
        }
    }
}

TEST(FieldSizeTest, RefusesFieldsWhoseBackdropsCouldNotBeHeld)
{
    const std::pair<QSize, bool> fields[] = {
        {QSize(8192, 8192), true},    // as many pixels as a picture may have
        {QSize(32767, 2048), true},   // the longest side
        {QSize(8193, 8192), false},   // a pixel row too many
        {QSize(32768, 1), false},     // beyond the 16-bit coordinates
        {QSize(32767, 32767), false}, // a hostile host window
    };
    // Two limits apply independently: 32768 by 1 has few pixels but too long a side, while 8193 by
    // 8192 has allowed sides but exceeds the 67108864 pixels of 8192 by 8192.
    for (const auto &[field, fits] : fields) {
        SCOPED_TRACE(testing::Message() << field.width() << "x" << field.height());
        if (fits) {
            EXPECT_NO_THROW(checkFieldSize(field));
        } else {
            EXPECT_THROW(checkFieldSize(field), std::runtime_error);
        }
    }
}

} // namespace
