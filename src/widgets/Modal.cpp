#include "widgets/Modal.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace caromba
{

namespace
{
// Ends the nested loop when the form is hidden, closed or destroyed; a window manager
// that minimises it hides nothing of ours.
class ModalWatch : public QObject
{
public:
    ModalWatch(QWidget &form, QEventLoop &loop) : loop_(loop) { form.installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Hide && !event->spontaneous()) ||
            event->type() == QEvent::Close)
            loop_.quit();
        return false;
    }

private:
    QEventLoop &loop_;
};
} // namespace

void ShowModal(QWidget &form)
{
    QEventLoop loop;
    QPointer<QWidget> guard(&form);
    ModalWatch watch(form, loop);
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    const bool quitOnClose = form.testAttribute(Qt::WA_QuitOnClose);
    form.setAttribute(Qt::WA_QuitOnClose, false);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    if (form.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&watch);
        guard->setAttribute(Qt::WA_QuitOnClose, quitOnClose);
    }
}

} // namespace caromba
