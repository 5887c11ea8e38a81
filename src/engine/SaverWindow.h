#pragma once

#include <string_view>

class QString;

namespace caromba
{

// What the saver engine sees of the saver window: its two picture holders, the client
// area it draws on, and the progress labels. The window (TScrn) implements it; the
// engine reaches it only through Scrn.

class Bitmap;
class WindowSurface;

enum class ProgressLabel { xPos1, yPos1, xVel1, yVel1, xPos2, yPos2, xVel2, yVel2, Energy };

class SaverWindow
{
public:
    // The picture of Image1 (ball 1) or Image2 (ball 2); assigning to it replaces, and so
    // frees, what the holder had.
    virtual Bitmap &ImagePicture(int ball) = 0;

    // The client area that window contexts draw on.
    virtual WindowSurface &surface() = 0;

    // A progress label's caption; the label repaints only when the text changes.
    virtual void setCaption(ProgressLabel label, const QString &text) = 0;
    virtual QString Caption(ProgressLabel label) const = 0;
    // The same from text in the locale's encoding, which a window may keep as it is while
    // nobody sees the label, so that the frames' captions cost no text objects.
    virtual void setCaptionText(ProgressLabel label, std::string_view text);

protected:
    ~SaverWindow() = default;
};

// The saver window while it exists. Set by whoever creates the window and cleared by the
// window when it goes, so that it never dangles; the engine reaches the window only here.
extern SaverWindow *Scrn;

} // namespace caromba
