#pragma once

#include "engine/SaverWindow.h"
#include "present/PresenterFactory.h"
#include "raster/Bitmap.h"
#include "raster/WindowSurface.h"
#include "saver/PanelOverlay.h"
#include "saver/ProgressPanel.h"
#include "saver/ValueLabel.h"
#include "system/FrameProbe.h"
#include "system/ScreenLayout.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
namespace Ui
{
class TScrn;
}

namespace caromba
{

class FieldView;

// The window of a saver run: borderless, black, covering the screen, on which the engine
// draws; it asks for one frame each time the message loop has nothing else to do and
// ends the saver on input.
class TScrn : public QWidget, public SaverWindow
{
    Q_OBJECT
public:
    explicit TScrn(QWidget *parent = nullptr);
    ~TScrn() override;

    // SaverWindow
    Bitmap &ImagePicture(int ball) override;
    WindowSurface &surface() override { return surface_; }
    void setCaption(ProgressLabel label, const QString &text) override;
    QString Caption(ProgressLabel label) const override;
    void setCaptionText(ProgressLabel label, std::string_view text) override;

    // Event handlers and methods.
    void FormCreate();
    void FormActivate();
    void AppIdle(bool &done);
    void FormKeyDown();
    void FormMouseDown();
    void FormMouseMove(int x, int y);
    void StopSaver();
    void FormClose();

    // Inside a host's window the host owns input, cursor and stacking: the saver takes
    // none of them and does not stop on input.
    void setHosted(bool hosted) { hosted_ = hosted; }
    bool hosted() const { return hosted_; }

    // Whether the frames reach the screen without Qt's painting.
    bool presented() const { return overlay_->drawsValues(); }

    // The presenters of the window's field come from here from now on (tests).
    void setPresenterFactory(PresenterFactory factory) { presenterFactory_ = std::move(factory); }

    // The host window has a new size (now screenSize()): the scene starts again on the new
    // field, as a new run would.
    void reshape();

    QFrame *Panel1() const;
    QFrame *Panel2() const;
    QFrame *Panel3() const;
    ValueLabel *progressLabel(ProgressLabel label) const;

    // The form's state, for those who watch it.
    bool firstActivation() const { return FirstActivation; }
    std::int16_t lastMouseX() const { return LastMouseX; }
    std::int16_t lastMouseY() const { return LastMouseY; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void setVisible(bool visible) override;

private:
    void attachSurface(QSize size);
    void showChanged();
    void showCaption(ProgressLabel label, const QString &text);
    // The label shows a new text: its panel is fitted to it and it is drawn.
    void captionChanged(ProgressLabel label);
    // Sizes window and surface to screenSize(), sets up the scene and places the panels on the
    // new width; false when that failed.
    bool coverScreenWithScene();
    // Places this window, and on Wayland a view on each other monitor, over the field.
    void coverField(QSize field);
    // Places this window alone; the monitors beyond its own that want a view (Wayland).
    std::vector<ScreenLayout::Monitor> placeOverField(QSize field);
    void placePanels();
    // Whether the window holds the pointer and the keys while it runs: not in a host's
    // window, and not on Wayland, whose compositor gives a full-screen surface the input
    // without a grab (Qt grabs there only for pop-ups).
    bool grabsInput() const { return !hosted_ && !ScreenLayout::fullScreenByState(); }

    std::int16_t LastMouseX = 0;
    std::int16_t LastMouseY = 0;
    bool FirstActivation = false;

    std::unique_ptr<Ui::TScrn> ui_;
    Bitmap image1_;
    Bitmap image2_;
    // The surface's pixels are the presenter's.
    PresenterFactory presenterFactory_ = createPresenter;
    std::unique_ptr<Presenter> presenter_;
    WindowSurface surface_;
    FrameProbe probe_;
    // The captions as the frames last wrote them; a hidden label gets its text only once
    // it shows, so that the frames make no text objects for labels nobody sees.
    struct CaptionText {
        std::array<char, 64> bytes{};
        std::size_t size = 0;
        bool shown = true; // the label holds it
    };
    std::array<CaptionText, 9> captions_;
    std::vector<ProgressPanel> panels_; // Panel1, Panel2, Panel3
    std::unique_ptr<PanelOverlay> overlay_;
    bool hosted_ = false;
    // Where this window's top-left corner lies in the field, in device pixels.
    QPoint fieldOrigin_;
    std::vector<std::unique_ptr<FieldView>> views_;
};

// The cursor counter rules of the saver window's module.
void HideCursor();
void RestoreCursor();

} // namespace caromba
