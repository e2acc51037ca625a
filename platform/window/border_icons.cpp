#include "platform/window/border_icons.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

const char *const kGuardName = "oravik_borderIcons";

constexpr Qt::WindowFlags kButtonHints = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                         | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                                         | Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint;

// Undoes the window states whose buttons the form does not have.
class RefusedStates : public QObject {
public:
    RefusedStates(QWidget *form, Qt::WindowStates refused) : QObject(form), m_refused(refused)
    {
        setObjectName(QLatin1String(kGuardName));
        form->installEventFilter(this);
    }

    void setRefused(Qt::WindowStates refused) { m_refused = refused; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        auto *form = static_cast<QWidget *>(watched);
        if (!(form->windowState() & m_refused))
            return false;
        // Not from within the state change itself: the window system is still
        // delivering it.
        QTimer::singleShot(0, this, [this, form = QPointer<QWidget>(form)] {
            if (form && (form->windowState() & m_refused))
                form->setWindowState(form->windowState() & ~m_refused);
        });
        return false;
    }

private:
    Qt::WindowStates m_refused;
};

} // namespace

void setBorderIcons(QWidget *form, BorderIcons icons)
{
    Qt::WindowFlags flags = form->windowFlags() & ~(kButtonHints | Qt::FramelessWindowHint);
    if ((flags & Qt::WindowType_Mask) == Qt::Widget)
        flags |= Qt::Window;
    // The customised caption: only the buttons named, none that Qt would add.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    Qt::WindowStates refused = Qt::WindowMinimized | Qt::WindowMaximized;
    if (icons & BorderIcon::SystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (icons & BorderIcon::Minimize) {
            flags |= Qt::WindowMinimizeButtonHint;
            refused &= ~Qt::WindowMinimized;
        }
        if (icons & BorderIcon::Maximize) {
            flags |= Qt::WindowMaximizeButtonHint;
            refused &= ~Qt::WindowMaximized;
        }
    }
    form->setWindowFlags(flags);

    auto *guard = static_cast<RefusedStates *>(
        form->findChild<QObject *>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly));
    if (guard)
        guard->setRefused(refused);
    else if (refused)
        new RefusedStates(form, refused);
}

} // namespace platform
