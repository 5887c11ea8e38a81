#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <optional>
#include <span>
#include <vector>

class QFrame;
class QWidget;

namespace caromba
{

class Presenter;
class ValueLabel;

// The progress panels where a presenter with an overlay shows the window: their pixels are
// ours, in the presenter's overlay, so that a new value costs the drawing of its label and one
// small put, not Qt's painting of the window. A panel is rendered whole by Qt only when it
// shows, hides, moves, changes its size, font or palette; a label that moves inside it, as
// its column grows for a wider value, is drawn again alone over what Qt rendered under it.
class PanelOverlay : public QObject
{
public:
    PanelOverlay(QWidget &window, std::vector<QFrame *> panels);

    // The rows from the top that the panels may cover, in device pixels.
    int rows() const;

    // Shows the panels through this presenter's overlay from now on; without one (or
    // without a presenter) Qt paints them.
    void attach(Presenter *presenter);

    // Whether the labels are drawn here, so that a value need not be QLabel's text.
    bool drawsValues() const { return presenter_ != nullptr; }

    // The label shows a new text: drawn when the frame is presented.
    void labelChanged(ValueLabel &label);

    // Puts the frame's changed rectangles of the surface and what changed on the panels.
    void present(std::span<const QRect> surfaceRects);

    // What the window shows: the surface with the panels over it as Qt paints them now.
    QImage shown(const QImage &surface) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void renderPanels();
    // Renders the panel, without its value labels, at its place in the window.
    void renderPanel(QFrame &panel, QImage &target) const;
    // Shows the labels that moved inside their panels at their new places, and the new
    // values of the others.
    void drawPending();
    struct Value;
    Value *valueOf(const QObject *label);
    // Draws the label at its place in the window, and marks it changed.
    void drawWhole(Value &value);
    // Shows the panels as under their value labels in this rectangle of device pixels.
    void copyUnder(const QRect &rect);
    void markChanged(const QRect &rect);

    QWidget *window_;
    std::vector<QFrame *> panels_;
    // What the next present draws of a label: nothing, what its new value changed, or the
    // whole label at the place it moved to inside its panel.
    enum class Pending { Nothing, Value, Place };
    struct Value {
        ValueLabel *label;
        // Where it is in the window since it was last drawn whole; nowhere while hidden.
        std::optional<QRect> at;
        Pending pending = Pending::Nothing;
    };
    std::vector<Value> values_;
    Presenter *presenter_ = nullptr;
    qreal ratio_ = 1;
    QImage pixels_; // the presenter's overlay
    QImage under_;  // the same rows with the panels as they show under their value labels
    bool stale_ = true;
    std::vector<QRect> shown_;     // where the panels show, in device pixels
    std::vector<QRect> changed_;   // of the overlay, since the last present
    std::vector<QRect> uncovered_; // of the surface, where panels showed before
};

} // namespace caromba
