#include "system/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace caromba
{

namespace
{
int counter = 0;
bool blank = false;

// A blank override cursor stands for a negative counter, for every window of ours.
void apply()
{
    const bool wantBlank = counter < 0;
    if (wantBlank == blank || !qGuiApp)
        return;
    if (wantBlank)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    blank = wantBlank;
}
} // namespace

int ShowCursor(bool show)
{
    counter += show ? 1 : -1;
    apply();
    return counter;
}

int cursorCounter()
{
    return counter;
}

void setCursorCounter(int value)
{
    counter = value;
    apply();
}

} // namespace caromba
