#include "widgets/DialogFrame.h"

#include "system/WindowHints.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace caromba
{

namespace
{
// Qt writes its own frame hints whenever it creates the native window; ours replace them
// on every show, before the window is mapped. A dialog frame has no minimise button, but
// some window managers (openbox) draw one whatever a window asks for: a dialog minimised
// there is shown again at once, rather than left unmapped where no task bar may find it.
class DialogFrameHints : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto &dialog = *static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show)
            requestDialogFrame(dialog);
        if (event->type() == QEvent::WindowStateChange && dialog.isMinimized())
            QMetaObject::invokeMethod(
                &dialog,
                [&dialog] { dialog.setWindowState(dialog.windowState() & ~Qt::WindowMinimized); },
                Qt::QueuedConnection);
        return false;
    }
};
} // namespace

void makeDialogFrame(QDialog &dialog, QSize clientSize)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    dialog.setFixedSize(clientSize);
    dialog.installEventFilter(new DialogFrameHints(&dialog));

    // The client area itself is placed: Qt then asks the window manager to keep it where it
    // is and to put the frame, of whatever size, around it. A dialog larger than the screen
    // keeps its top left corner on the screen.
    const QRect screen = dialog.screen()->geometry();
    QRect client = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, clientSize, screen);
    client.moveTo(std::max(client.x(), screen.x()), std::max(client.y(), screen.y()));
    dialog.setGeometry(client);
}

} // namespace caromba
