/*
 * Formats the ball state as it stands at the call and passes each value as text to the saver
 * window through Scrn, which must be set by then.
 */
#include "core/State.h"
#include "engine/Engine.h"
#include "engine/RealText.h"
#include "engine/SaverWindow.h"

namespace caromba
{

namespace
{

void show(ProgressLabel label, long double value)
{
    // The buffer is a temporary that ends with this statement, so a window that keeps the text
    // must copy it.
    Scrn->setCaptionText(label, RealTextBuffer(value).text());
}

long double centreX(int i)
{
    // BallX is the left edge: 100 with a diameter of 50 shows 125.
    return BallX[i] + BallDiameter[i] / 2.0L;
}
long double centreY(int i)
{
    return BallY[i] + BallDiameter[i] / 2.0L;
}

long double kineticEnergy(int i)
{
    // Mass 2 at velocity (1, 2) gives 2 * (1 + 4) / 2 = 5.
    return BallMass[i] * (BallVX[i] * BallVX[i] + BallVY[i] * BallVY[i]) / 2.0L;
}

} // namespace

void SaverWindow::setCaptionText(ProgressLabel label, std::string_view text)
{
    setCaption(label, QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
}

// Writes every label in every frame, panels shown or not; the labels repaint only when
// their text changes.
void UpdateProgress()
{
    show(ProgressLabel::xPos1, centreX(1));
    show(ProgressLabel::yPos1, centreY(1));
    show(ProgressLabel::xVel1, BallVX[1]);
    show(ProgressLabel::yVel1, BallVY[1]);
    show(ProgressLabel::xPos2, centreX(2));
    show(ProgressLabel::yPos2, centreY(2));
    show(ProgressLabel::xVel2, BallVX[2]);
    show(ProgressLabel::yVel2, BallVY[2]);
    const long double first = kineticEnergy(1);
    show(ProgressLabel::Energy, first + kineticEnergy(2));
}

} // namespace caromba
