#pragma once

#include "engine/SaverWindow.h"
#include "raster/Bitmap.h"
#include "raster/WindowSurface.h"

#include <QString>
#include <utility>
#include <vector>

namespace caromba
{

// A saver window for the engine alone: picture holders, a surface in memory of its own,
// and the captions in the order in which they were written.
class FakeSaverWindow : public SaverWindow
{
public:
    Bitmap &ImagePicture(int ball) override { return ball == 1 ? image1_ : image2_; }
    WindowSurface &surface() override { return surface_; }
    void setCaption(ProgressLabel label, const QString &text) override
    {
        writes.emplace_back(label, text);
    }
    QString Caption(ProgressLabel label) const override
    {
        for (auto it = writes.rbegin(); it != writes.rend(); ++it)
            if (it->first == label)
                return it->second;
        return {};
    }

    std::vector<std::pair<ProgressLabel, QString>> writes;

private:
    Bitmap image1_, image2_;
    WindowSurface surface_;
};

} // namespace caromba
