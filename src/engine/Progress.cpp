#include "core/State.h"
#include "engine/Engine.h"
#include "engine/RealText.h"
#include "engine/SaverWindow.h"

namespace caromba
{

namespace
{

void Show(ProgressLabel label, long double value)
{
    Scrn->SetCaptionText(label, RealTextBuffer(value).text());
}

long double CentreX(int i)
{
    return BallX[i] + BallDiameter[i] / 2.0L;
}
long double CentreY(int i)
{
    return BallY[i] + BallDiameter[i] / 2.0L;
}

long double KineticEnergy(int i)
{
    return BallMass[i] * (BallVX[i] * BallVX[i] + BallVY[i] * BallVY[i]) / 2.0L;
}

} // namespace

void SaverWindow::SetCaptionText(ProgressLabel label, std::string_view text)
{
    SetCaption(label, QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
}

// Writes every label in every frame, panels shown or not; the labels repaint only when
// their text changes.
void UpdateProgress()
{
    Show(ProgressLabel::xPos1, CentreX(1));
    Show(ProgressLabel::yPos1, CentreY(1));
    Show(ProgressLabel::xVel1, BallVX[1]);
    Show(ProgressLabel::yVel1, BallVY[1]);
    Show(ProgressLabel::xPos2, CentreX(2));
    Show(ProgressLabel::yPos2, CentreY(2));
    Show(ProgressLabel::xVel2, BallVX[2]);
    Show(ProgressLabel::yVel2, BallVY[2]);
    const long double first = KineticEnergy(1);
    Show(ProgressLabel::Energy, first + KineticEnergy(2));
}

} // namespace caromba
