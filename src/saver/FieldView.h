#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <span>

class QScreen;

namespace caromba
{

// A full-screen window on one more monitor, showing that monitor's part of the saver's
// field, where one window cannot span them all (Wayland: one surface per output). Its
// input is the saver window's, in field coordinates.
class FieldView : public QWidget
{
public:
    struct Input {
        std::function<void()> key;
        std::function<void()> button;
        std::function<void(QPoint)> motion; // device pixels of the field
    };

    FieldView(const QImage &field, QScreen &screen, QRect part, Input input);

    // The field's pixels in these device-pixel rectangles changed.
    void fieldChanged(std::span<const QRect> changed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    const QImage &field_;
    QRect part_; // of the field, in device pixels
    Input input_;
};

} // namespace caromba
