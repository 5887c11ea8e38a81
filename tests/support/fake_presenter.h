#pragma once

#include "present/Presenter.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <vector>

namespace caromba
{

// A presenter without a display: the field and the overlay are images of its own, and it
// keeps what it was asked to show and, as a display would, the screen that results.
class FakePresenter : public Presenter
{
public:
    struct Present {
        std::vector<QRect> field, overlay;
    };

    FakePresenter(QSize field, int overlayRows)
        : field_(field, QImage::Format_RGB32),
          overlay_(field.width(), overlayRows, QImage::Format_RGB32),
          screen_(field, QImage::Format_RGB32), fieldBits_(field_.bits()),
          overlayBits_(overlay_.bits())
    {
        screen_.fill(Qt::black);
    }

    Pixels field() override { return {fieldBits_, field_.size(), int(field_.bytesPerLine())}; }
    Pixels overlay() override
    {
        return {overlayBits_, overlay_.size(), int(overlay_.bytesPerLine())};
    }
    void setOverlays(std::span<const QRect> rects) override
    {
        overlays.assign(rects.begin(), rects.end());
    }
    void present(std::span<const QRect> fieldRects, std::span<const QRect> overlayRects) override
    {
        presents.push_back(
            {{fieldRects.begin(), fieldRects.end()}, {overlayRects.begin(), overlayRects.end()}});
        QRegion overlaid;
        for (const QRect &rect : overlays)
            overlaid += rect.intersected(overlay_.rect());
        QPainter painter(&screen_);
        for (const QRect &rect : fieldRects)
            for (const QRect &part : QRegion(rect.intersected(field_.rect())) - overlaid)
                painter.drawImage(part.topLeft(), field_, part);
        for (const QRect &rect : overlayRects)
            for (const QRect &part : overlaid.intersected(rect))
                painter.drawImage(part.topLeft(), overlay_, part);
    }
    void expose(const QRect &area) override { present({&area, 1}, {&area, 1}); }
    void waitUntilWritable() override { ++waits; }

    // What a display would show after the presents so far.
    const QImage &screen() const { return screen_; }

    std::vector<Present> presents;
    std::vector<QRect> overlays;
    int waits = 0;

private:
    QImage field_, overlay_, screen_;
    uchar *fieldBits_, *overlayBits_; // taken once: bits() would copy an image a painter holds
};

} // namespace caromba
