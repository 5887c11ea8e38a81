#include "saver/TScrn.h"

#include "core/State.h"
#include "engine/DrawModes.h"
#include "engine/Engine.h"
#include "raster/PixelFont.h"
#include "saver/FieldView.h"
#include "system/Application.h"
#include "system/Cursor.h"
#include "system/EventTypes.h"
#include "system/ScreenMetrics.h"
#include "system/StopSignals.h"
#include "system/WindowWatch.h"
#include "ui_scrn.h"
#include "widgets/ActivationFallback.h"

#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace caromba
{

TScrn::TScrn(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TScrn>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    move(95, 260);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    const QFont panelFont = pixelFont(QStringLiteral("Arial"), 12);
    for (QFrame *panel : {Panel1(), Panel2(), Panel3()}) {
        panel->setFont(panelFont);
        panel->setBackgroundRole(QPalette::Button);
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        // On the button face a label would take the button's text colour; the panels'
        // font colour is the window text's.
        for (QLabel *label : panel->findChildren<QLabel *>())
            label->setForegroundRole(QPalette::WindowText);
    }
    for (QFrame *panel : {Panel1(), Panel3()}) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        panel->setPalette(palette);
    }
    panels_.emplace_back(
        *ui_->Panel1, std::vector<QLabel *>{ui_->Label2, ui_->Label1},
        std::vector<std::vector<ValueLabel *>>{{ui_->xPos1, ui_->xVel1}, {ui_->yPos1, ui_->yVel1}});
    panels_.emplace_back(
        *ui_->Panel2, std::vector<QLabel *>{ui_->Label5, ui_->Label6},
        std::vector<std::vector<ValueLabel *>>{{ui_->xPos2, ui_->xVel2}, {ui_->yPos2, ui_->yVel2}});
    panels_.emplace_back(*ui_->Panel3, std::vector<QLabel *>{ui_->Label3},
                         std::vector<std::vector<ValueLabel *>>{{ui_->Energy}});
    overlay_ =
        std::make_unique<PanelOverlay>(*this, std::vector<QFrame *>{Panel1(), Panel2(), Panel3()});
    // Our window destroyed or unmapped by another client ends the run as a stop does.
    if (WindowWatch *watch = WindowWatch::instance())
        watch->watch(
            *this, [this] { StopSaver(); }, WindowWatch::Loss::DestroyedOrUnmapped);
    FormCreate();
}

TScrn::~TScrn()
{
    // The program-wide reference never outlives the window it names.
    if (Scrn == this)
        Scrn = nullptr;
}

QFrame *TScrn::Panel1() const
{
    return ui_->Panel1;
}
QFrame *TScrn::Panel2() const
{
    return ui_->Panel2;
}
QFrame *TScrn::Panel3() const
{
    return ui_->Panel3;
}

ValueLabel *TScrn::progressLabel(ProgressLabel label) const
{
    switch (label) {
    case ProgressLabel::xPos1:
        return ui_->xPos1;
    case ProgressLabel::yPos1:
        return ui_->yPos1;
    case ProgressLabel::xVel1:
        return ui_->xVel1;
    case ProgressLabel::yVel1:
        return ui_->yVel1;
    case ProgressLabel::xPos2:
        return ui_->xPos2;
    case ProgressLabel::yPos2:
        return ui_->yPos2;
    case ProgressLabel::xVel2:
        return ui_->xVel2;
    case ProgressLabel::yVel2:
        return ui_->yVel2;
    case ProgressLabel::Energy:
        break;
    }
    return ui_->Energy;
}

Bitmap &TScrn::ImagePicture(int ball)
{
    return ball == 1 ? image1_ : image2_;
}

void TScrn::setCaption(ProgressLabel label, const QString &text)
{
    captions_[std::size_t(label)] = CaptionText();
    showCaption(label, text);
}

void TScrn::showCaption(ProgressLabel label, const QString &text)
{
    ValueLabel *target = progressLabel(label);
    target->syncText();
    if (target->text() == text)
        return;
    target->setText(text);
    captionChanged(label);
}

void TScrn::captionChanged(ProgressLabel label)
{
    const std::size_t panel = label <= ProgressLabel::yVel1   ? 0
                              : label <= ProgressLabel::yVel2 ? 1
                                                              : 2;
    if (panels_[panel].fit())
        placePanels();
    overlay_->labelChanged(*progressLabel(label));
}

QString TScrn::Caption(ProgressLabel label) const
{
    const CaptionText &caption = captions_[std::size_t(label)];
    if (caption.shown)
        return progressLabel(label)->shownText();
    return QString::fromLocal8Bit(caption.bytes.data(), qsizetype(caption.size));
}

void TScrn::setCaptionText(ProgressLabel label, std::string_view text)
{
    CaptionText &caption = captions_[std::size_t(label)];
    ValueLabel *target = progressLabel(label);
    const bool same = text == std::string_view(caption.bytes.data(), caption.size);
    if (same && (caption.shown || !target->isVisible()))
        return;
    if (!same) {
        caption.size = std::min(text.size(), caption.bytes.size());
        std::copy_n(text.begin(), caption.size, caption.bytes.begin());
    }
    caption.shown = target->isVisible();
    if (!caption.shown)
        return;
    // Where we draw the panels, a value needs no text object of Qt's.
    const std::string_view stored(caption.bytes.data(), caption.size);
    if (overlay_->drawsValues() && target->setValue(stored))
        captionChanged(label);
    else
        showCaption(label, QString::fromLocal8Bit(stored.data(), qsizetype(stored.size())));
}

void TScrn::FormCreate()
{
    FirstActivation = true;
}

void TScrn::FormActivate()
{
    if (!FirstActivation)
        return;
    FirstActivation = false;

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    if (!coverScreenWithScene())
        return;

    LastMouseX = -1;
    LastMouseY = -1;
    App().SetOnIdle([this](bool &done) { AppIdle(done); });

    if (!hosted_) {
        if (QWindow *window = windowHandle())
            window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
        raise();
        HideCursor();
    }

    const bool showPanels =
        SaverSettings.ShowProgress && drawModeOf(SaverSettings.Mode).showsPanels;
    for (QFrame *panel : {Panel1(), Panel2(), Panel3()}) {
        if (showPanels)
            panel->show();
    }

    if (!isVisible())
        show();
    for (const std::unique_ptr<FieldView> &view : views_)
        view->show();

    if (grabsInput()) {
        grabMouse();
        grabKeyboard();
    }
}

void TScrn::reshape()
{
    if (FirstActivation || !isVisible())
        return; // the first activation takes the size as it is then
    App().SetOnIdle({});
    if (!coverScreenWithScene())
        return;
    App().SetOnIdle([this](bool &done) { AppIdle(done); });
}

bool TScrn::coverScreenWithScene()
{
    bool ready = false;
    guarded([&] {
        // The set-up keeps the event loop from answering; in a saver run a stop cuts it
        // short at once, as nothing is shown or changed yet that would need putting back.
        std::optional<StopAtOnce> stopAtOnce;
        if (!TestMode)
            stopAtOnce.emplace();
        const QSize screen = screenSize();
        checkFieldSize(screen);
        coverField(screen);
        attachSurface(screen);
        InitScene();
        ready = true;
    });
    if (ready)
        placePanels();
    return ready;
}

void TScrn::coverField(QSize field)
{
    views_.clear();
    const std::vector<ScreenLayout::Monitor> others = placeOverField(field);
    const FieldView::Input input{[this] { FormKeyDown(); }, [this] { FormMouseDown(); },
                                 [this](QPoint at) { FormMouseMove(at.x(), at.y()); }};
    for (const ScreenLayout::Monitor &monitor : others) {
        views_.push_back(
            std::make_unique<FieldView>(surface_.image(), *monitor.screen, monitor.field, input));
        if (isVisible())
            views_.back()->show();
    }
}

std::vector<ScreenLayout::Monitor> TScrn::placeOverField(QSize field)
{
    // The field has one pixel per device pixel; Qt places and sizes windows in logical
    // pixels, which differ on a scaled screen.
    const qreal ratio = devicePixelRatioF();
    fieldOrigin_ = QPoint(0, 0);
    if (hosted_ || !ScreenLayout::fullScreenByState()) {
        // One window over the host's, or over the X screen and so every monitor. The window
        // itself is placed, not its frame: under a window manager Qt takes the frame of
        // a host's window for ours.
        setGeometry(QRect(QPoint(0, 0), logicalSize(field, ratio)));
        return {};
    }
    // A Wayland client places nothing: one full-screen surface on each output, this window
    // on the primary one.
    std::vector<ScreenLayout::Monitor> monitors = ScreenLayout::monitors();
    if (monitors.empty()) {
        resize(logicalSize(field, ratio));
        return {};
    }
    fieldOrigin_ = monitors.front().field.topLeft();
    setScreen(monitors.front().screen);
    resize(logicalSize(monitors.front().field.size(), ratio));
    setWindowState(windowState() | Qt::WindowFullScreen);
    monitors.erase(monitors.begin());
    return monitors;
}

// Along the top edge of the primary monitor: Panel1 at the left, Panel2 ending at the
// right edge, Panel3 in the middle, also after a panel has grown to show a wide value.
void TScrn::placePanels()
{
    // The primary monitor's part of this window, in the panels' logical pixels.
    const qreal ratio = devicePixelRatioF();
    const QRect area = logicalRect(panelArea().translated(-fieldOrigin_), ratio);
    Panel1()->move(area.x(), area.y());
    Panel2()->move(area.x() + area.width() - Panel2()->width(), area.y());
    Panel3()->move(area.x() + (area.width() - Panel3()->width()) / 2, area.y());
}

void TScrn::AppIdle(bool &)
{
    App().PostMessage(*this, messageEventType(WM_STEPFRAME));
}

void TScrn::FormKeyDown()
{
    StopSaver();
}

void TScrn::FormMouseDown()
{
    StopSaver();
}

void TScrn::FormMouseMove(int x, int y)
{
    if (LastMouseX == -1 && LastMouseY == -1) {
        LastMouseX = static_cast<std::int16_t>(x);
        LastMouseY = static_cast<std::int16_t>(y);
        return;
    }
    const auto dx = static_cast<std::int16_t>(x - LastMouseX);
    const auto dy = static_cast<std::int16_t>(y - LastMouseY);
    if (std::abs(dx) <= 2)
        return;
    if (std::abs(dy) <= 2)
        return;
    LastMouseX = static_cast<std::int16_t>(x);
    LastMouseY = static_cast<std::int16_t>(y);
    StopSaver();
}

void TScrn::StopSaver()
{
    App().SetOnIdle({});
    if (grabsInput()) {
        releaseMouse();
        releaseKeyboard();
    }
    views_.clear();
    close();
}

void TScrn::FormClose()
{
    App().SetOnIdle({});
    if (!hosted_)
        RestoreCursor();
}

void TScrn::attachSurface(QSize size)
{
    surface_.resize(0, 0); // lets go of the presenter's pixels
    overlay_->attach(nullptr);
    presenter_.reset();
    presenter_ = presenterFactory_(*this, size, fieldOrigin_, overlay_->rows());
    if (testAttribute(Qt::WA_DontShowOnScreen) && !presenter_->standsIn())
        throw std::runtime_error("The display cannot show the saver's window.");
    const Presenter::Pixels field = presenter_->field();
    surface_.resize(field.size.width(), field.size.height(), field.bits, field.bytesPerLine);
    overlay_->attach(presenter_.get());
    // Where the presenter shows the panels too, Qt paints nothing of the window and so
    // keeps no backing store of its size, which would hold the screen a second time.
    setUpdatesEnabled(!overlay_->drawsValues());
    showChanged();
}

void TScrn::showChanged()
{
    if (!presenter_)
        return; // nothing shows before the first set-up
    const std::span<const QRect> changed = surface_.takeChangedRects();
    for (const std::unique_ptr<FieldView> &view : views_)
        view->fieldChanged(changed);
    if (overlay_->drawsValues())
        overlay_->present(changed);
    else
        presenter_->present(changed);
}

bool TScrn::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == messageEventType(WM_STEPFRAME)) {
        // The display must be done with the last frame's pixels before they change.
        if (presenter_)
            presenter_->waitUntilWritable();
        guarded([] { StepFrame(); });
        showChanged();
        if (probe_.frameShown([this] { return overlay_->shown(surface_.image()); }))
            App().SetOnIdle({});
        return true;
    }
    if (type == messageEventType(WM_STOPSAVER)) {
        StopSaver();
        return true;
    }
    if (type == activationFallbackEvent()) {
        FormActivate();
        return true;
    }
    if (type == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TScrn::showEvent(QShowEvent *event)
{
    // Shown before its first activation, the window is mapped where that activation puts
    // it rather than at its design place, so that it is neither shown small nor
    // configured anew once mapped. A field too large for the pictures is the activation's
    // to refuse and report; the window is not made that large before.
    if (FirstActivation) {
        const QSize field = screenSize();
        try {
            checkFieldSize(field);
            placeOverField(field);
        } catch (const std::runtime_error &) {
        }
    }
    QWidget::showEvent(event);
    if (!hosted_)
        activateWindow();
    postActivationFallback(*this);
}

void TScrn::setVisible(bool visible)
{
    // A presenter's window of its own stands in for this one, which then must not show.
    if (visible && !isVisible() && !hosted_)
        setAttribute(Qt::WA_DontShowOnScreen, createdPresenterStandsIn(*this));
    QWidget::setVisible(visible);
}

void TScrn::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    for (const QRect &logical : event->region()) {
        if (presenter_)
            presenter_->expose(deviceRect(logical, ratio).translated(fieldOrigin_));
        else
            QPainter(this).fillRect(logical, palette().color(QPalette::Window));
    }
}

// Inside a host the input is the host's: it decides when the saver ends.
void TScrn::keyPressEvent(QKeyEvent *)
{
    if (!hosted_)
        FormKeyDown();
}

void TScrn::mousePressEvent(QMouseEvent *)
{
    if (!hosted_)
        FormMouseDown();
}

void TScrn::mouseMoveEvent(QMouseEvent *event)
{
    if (hosted_)
        return;
    // Client coordinates are the field's device pixels.
    const QPoint at = (event->position() * devicePixelRatioF()).toPoint() + fieldOrigin_;
    FormMouseMove(at.x(), at.y());
}

void TScrn::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void HideCursor()
{
    int counter = ShowCursor(true);
    while (counter >= 0)
        counter = ShowCursor(false);
}

void RestoreCursor()
{
    int counter = ShowCursor(true);
    while (counter < 0)
        counter = ShowCursor(true);
}

} // namespace caromba
