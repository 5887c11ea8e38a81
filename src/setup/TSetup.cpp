#include "setup/TSetup.h"

#include "core/State.h"
#include "engine/DrawModes.h"
#include "profile/ProfileText.h"
#include "profile/Utf8Cut.h"
#include "raster/PixelFont.h"
#include "saver/TScrn.h"
#include "settings/Settings.h"
#include "setup/OpenDialog.h"
#include "setup/TAboutForm.h"
#include "system/Application.h"
#include "system/ScreenMetrics.h"
#include "ui_setup.h"
#include "widgets/ActivationFallback.h"
#include "widgets/DialogFrame.h"
#include "widgets/HintTracker.h"
#include "widgets/Modal.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWindow>
#include <array>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

namespace caromba
{

namespace
{
// A handler run from the event loop: an error that escapes it goes to the standard report.
template <typename F> auto guardedHandler(F handler)
{
    return [handler](auto &&...) { guarded(handler); };
}

// The value a number control stands for, within its bounds even while a number typed
// into it is not yet clamped; a field keeps its low 16 bits.
std::int16_t numberOf(const SpinEdit &control)
{
    return static_cast<std::int16_t>(control.CheckValue(control.Value()));
}

// A path as the edit shows it; bytes that are not UTF-8 show as replacement characters.
QString shownPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A path as the file system names it: the stored bytes while the edit still shows them,
// which need not be UTF-8 and so would not survive the text; else the edit's text in the
// file system's encoding, at most the longest profile value, never cut inside a character.
std::string pathOf(const QLineEdit &edit, const std::string &stored)
{
    if (edit.text() == shownPath(stored))
        return stored;
    const QByteArray bytes = QFile::encodeName(edit.text());
    return std::string(cutUtf8(std::string_view(bytes.constData(), bytes.size()), ProfileValueMax));
}

// The bounds of a ball's centre for its radius on the screen now.
struct PositionBounds {
    int low, highX, highY;
};

PositionBounds positionBoundsFor(std::int32_t radius)
{
    const QSize screen = screenSize();
    return {radius + 1, screen.width() - radius, screen.height() - radius};
}
} // namespace

TSetup *Setup = nullptr;

TSetup::TSetup(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TSetup>())
{
    ui_->setupUi(this);
    makeDialogFrame(*this, QSize(441, 353));
    setFont(pixelFont(QStringLiteral("Arial"), 12));
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);

    QStringList modes;
    for (const DrawModeTraits &mode : DrawModes)
        modes.append(
            QString::fromLatin1(mode.name.data(), static_cast<qsizetype>(mode.name.size())));
    ui_->Mode->setItems(modes);
    arrangeTabOrder();
    ui_->BMP1->installEventFilter(this);
    ui_->BMP2->installEventFilter(this);
    connect(ui_->Random1, &QCheckBox::toggled, this, guardedHandler([this] { Random1Click(); }));
    connect(ui_->Random2, &QCheckBox::toggled, this, guardedHandler([this] { Random2Click(); }));
    connect(ui_->Size1, &SpinEdit::Change, this, guardedHandler([this] { Size1Change(); }));
    connect(ui_->Size2, &SpinEdit::Change, this, guardedHandler([this] { Size2Change(); }));
    connect(ui_->TestButton, &QPushButton::clicked, this,
            guardedHandler([this] { TestButtonClick(); }));
    connect(ui_->OKButton, &QPushButton::clicked, this,
            guardedHandler([this] { OKButtonClick(); }));
    connect(ui_->CancelButton, &QPushButton::clicked, this,
            guardedHandler([this] { CancelButtonClick(); }));
    connect(ui_->AboutButton, &QPushButton::clicked, this,
            guardedHandler([this] { AboutButtonClick(); }));
    FormCreate();
}

TSetup::~TSetup()
{
    if (Setup == this)
        Setup = nullptr;
    Hints().SetOnHint({});
}

void TSetup::arrangeTabOrder()
{
    std::vector<QWidget *> order{ui_->BMP1,  ui_->BMP2,     ui_->Random1, ui_->Size1,
                                 ui_->Mass1, ui_->xPos1,    ui_->yPos1,   ui_->xVel1,
                                 ui_->yVel1, ui_->Progress, ui_->Gravity, ui_->Friction};
    for (QRadioButton *item : ui_->Mode->Buttons())
        order.push_back(item);
    order.insert(order.end(),
                 {ui_->Random2, ui_->Size2, ui_->Mass2, ui_->xPos2, ui_->yPos2, ui_->xVel2,
                  ui_->yVel2, ui_->OKButton, ui_->CancelButton, ui_->TestButton, ui_->AboutButton});
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TSetup::FormCreate()
{
    Hints().SetOnHint([this] { DisplayHint(); });
    FirstActivation = true;
}

void TSetup::FormActivate()
{
    if (!FirstActivation)
        return;
    FirstActivation = false;
    LoadSettings();
    Fill();

    // The sizes as loaded, in the 16-bit arithmetic of the record; the values shown are
    // not set again.
    const QSize screen = screenSize();
    const auto width = static_cast<std::int16_t>(screen.width());
    const auto height = static_cast<std::int16_t>(screen.height());
    for (const auto &[size, xPos, yPos] :
         {std::tuple{SaverSettings.Size1, ui_->xPos1, ui_->yPos1},
          std::tuple{SaverSettings.Size2, ui_->xPos2, ui_->yPos2}}) {
        const auto radius =
            static_cast<std::int16_t>(static_cast<std::int16_t>(size * BallSizeStep) / 2);
        setPositionBounds(*xPos, *yPos, static_cast<std::int16_t>(radius + 1),
                          static_cast<std::int16_t>(width - radius),
                          static_cast<std::int16_t>(height - radius));
    }
}

// The lowest centre keeps the ball's left (top) edge at 1 or more, the highest its right
// (bottom) edge on the screen.
void TSetup::setPositionBounds(SpinEdit &xPos, SpinEdit &yPos, int low, int highX, int highY)
{
    xPos.setMinValue(low);
    xPos.setMaxValue(highX);
    yPos.setMinValue(low);
    yPos.setMaxValue(highY);
}

std::array<TSetup::NumberField, TSetup::BallNumbers + 2> TSetup::numberFields() const
{
    // The ball controls in the order the fill sets them.
    using R = SaverSettingsRecord;
    return {{{ui_->Size1, &R::Size1},
             {ui_->Mass1, &R::Mass1},
             {ui_->xPos1, &R::PosX1},
             {ui_->yPos1, &R::PosY1},
             {ui_->xVel1, &R::VelX1},
             {ui_->yVel1, &R::VelY1},
             {ui_->Size2, &R::Size2},
             {ui_->Mass2, &R::Mass2},
             {ui_->xPos2, &R::PosX2},
             {ui_->yPos2, &R::PosY2},
             {ui_->xVel2, &R::VelX2},
             {ui_->yVel2, &R::VelY2},
             {ui_->Gravity, &R::Gravity},
             {ui_->Friction, &R::Friction}}};
}

void TSetup::Fill()
{
    // The order counts: a size fills before its positions, so that they clamp into the
    // bounds the size gives them, and the Randomize boxes after the ball controls.
    const SaverSettingsRecord &s = SaverSettings;
    const auto numbers = numberFields();
    const std::span ball = std::span(numbers).first(BallNumbers);
    const std::span fun = std::span(numbers).subspan(BallNumbers);
    ui_->BMP1->setText(shownPath(s.BMP1));
    ui_->BMP2->setText(shownPath(s.BMP2));
    for (const NumberField &number : ball)
        number.control->setValue(s.*number.field);
    ui_->Random1->setChecked(s.Rand1);
    ui_->Random2->setChecked(s.Rand2);
    for (const NumberField &number : fun)
        number.control->setValue(s.*number.field);
    ui_->Progress->setChecked(s.ShowProgress);
    ui_->Mode->setItemIndex(s.Mode);
}

void TSetup::CopyOut()
{
    SaverSettingsRecord &s = SaverSettings;
    s.BMP1 = pathOf(*ui_->BMP1, s.BMP1);
    s.BMP2 = pathOf(*ui_->BMP2, s.BMP2);
    s.Rand1 = ui_->Random1->isChecked();
    s.Rand2 = ui_->Random2->isChecked();
    for (const NumberField &number : numberFields())
        s.*number.field = numberOf(*number.control);
    // The positions follow the size that is stored, not bounds that a size typed beyond its
    // own bounds gave their controls: the ball starts on the screen.
    using R = SaverSettingsRecord;
    for (const auto &[size, xPos, yPos, posX, posY] :
         {std::tuple{s.Size1, ui_->xPos1, ui_->yPos1, &R::PosX1, &R::PosY1},
          std::tuple{s.Size2, ui_->xPos2, ui_->yPos2, &R::PosX2, &R::PosY2}}) {
        const PositionBounds bounds = positionBoundsFor(size * BallSizeStep / 2);
        s.*posX =
            static_cast<std::int16_t>(SpinEdit::clamp(xPos->Value(), bounds.low, bounds.highX));
        s.*posY =
            static_cast<std::int16_t>(SpinEdit::clamp(yPos->Value(), bounds.low, bounds.highY));
    }
    s.ShowProgress = ui_->Progress->isChecked();
    s.Mode = static_cast<std::int16_t>(ui_->Mode->ItemIndex());
}

void TSetup::Size1Change()
{
    sizeChanged(*ui_->Size1, *ui_->xPos1, *ui_->yPos1);
}

void TSetup::Size2Change()
{
    sizeChanged(*ui_->Size2, *ui_->xPos2, *ui_->yPos2);
}

void TSetup::sizeChanged(const SpinEdit &size, SpinEdit &xPos, SpinEdit &yPos)
{
    // The size as typed, not yet clamped; 32-bit arithmetic that wraps rather than overflows.
    const auto diameter =
        static_cast<std::int32_t>(static_cast<std::int64_t>(size.Value()) * BallSizeStep);
    const std::int32_t radius = diameter / 2;
    const PositionBounds bounds = positionBoundsFor(radius);
    setPositionBounds(xPos, yPos, bounds.low, bounds.highX, bounds.highY);
    xPos.setValue(xPos.Value());
    yPos.setValue(yPos.Value());
}

void TSetup::Random1Click()
{
    randomClicked(ui_->Random1->isChecked(),
                  {ui_->Size1, ui_->Mass1, ui_->xPos1, ui_->yPos1, ui_->xVel1, ui_->yVel1});
}

void TSetup::Random2Click()
{
    randomClicked(ui_->Random2->isChecked(),
                  {ui_->Size2, ui_->Mass2, ui_->xPos2, ui_->yPos2, ui_->xVel2, ui_->yVel2});
}

void TSetup::randomClicked(bool checked, std::initializer_list<SpinEdit *> controls)
{
    const QPalette system = QApplication::palette();
    const QColor colour = system.color(checked ? QPalette::Button : QPalette::Base);
    for (SpinEdit *control : controls)
        control->setEnabled(!checked);
    for (SpinEdit *control : controls)
        control->setColor(colour);
}

void TSetup::BMP1DblClick()
{
    browseBitmap(*ui_->BMP1);
}

void TSetup::BMP2DblClick()
{
    browseBitmap(*ui_->BMP2);
}

void TSetup::browseBitmap(QLineEdit &edit)
{
    if (const std::optional<QString> chosen = runOpenDialog(*this, edit.text()))
        edit.setText(*chosen);
}

void TSetup::TestButtonClick()
{
    CopyOut();
    TestMode = true;
    // Also when the run fails: later runs must read the settings again.
    struct EndTest {
        ~EndTest() { TestMode = false; }
    } endTest;
    auto scrn = std::make_unique<TScrn>();
    Scrn = scrn.get();
    scrn->setGeometry(-1000, -1000, 0, 0);
    ShowModal(*scrn);
    scrn.reset();
    activateWindow();
}

void TSetup::OKButtonClick()
{
    CopyOut();
    SaveSettings();
    close();
}

void TSetup::CancelButtonClick()
{
    close();
}

void TSetup::AboutButtonClick()
{
    auto about = std::make_unique<TAboutForm>();
    AboutForm = about.get();
    // The box belongs to this dialog: window managers keep it above the dialog and out of
    // their task lists.
    about->winId();
    about->windowHandle()->setTransientParent(windowHandle());
    ShowModal(*about);
    about.reset();
    activateWindow();
}

void TSetup::DisplayHint()
{
    ui_->Panel1->setText(Hints().Hint());
}

bool TSetup::event(QEvent *event)
{
    if (event->type() == activationFallbackEvent() || event->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    if (event->type() == activationFallbackEvent())
        return true;
    return QDialog::event(event);
}

void TSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    postActivationFallback(*this);
}

bool TSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui_->BMP1)
            guarded([this] { BMP1DblClick(); });
        else if (watched == ui_->BMP2)
            guarded([this] { BMP2DblClick(); });
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace caromba
