// A window brought back from minimised and raised in front of the student.
#include "platform/window/window_front.h"

#include <QWidget>
#include <QWindow>

namespace platform {

void bringToFront(QWidget *form)
{
    // show() maps a minimised window minimised again (and leaves a visible one
    // so): the state is taken back first.
    if (form->windowState() & Qt::WindowMinimized)
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    form->show();
    form->raise();
    form->activateWindow();
}

void showInFrontOf(QWidget *window, QWidget *owner)
{
    // The window system reads the transient-for hint when the window is mapped;
    // a window whose flags changed has a new native window without it.
    if (!window->isVisible()) {
        window->winId();
        QWindow *own = owner && owner->isVisible() ? owner->windowHandle() : nullptr;
        window->windowHandle()->setTransientParent(own);
    }
    bringToFront(window);
}

} // namespace platform
