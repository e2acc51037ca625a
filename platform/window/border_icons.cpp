// Caption buttons: the window's hints set as the form names them, and the
// window states the form has no button for undone.
#include "platform/window/border_icons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

namespace {

const char *const kGuardName = "oravik_borderIcons";

constexpr Qt::WindowFlags kButtonHints = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                         | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                                         | Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Asks the X window manager to take a window it has maximised back to the size
// and place it had, as when the student restores it. Restoring from the
// program's side would tell the form it is restored before the window manager
// has given it its size back, and the maximised size would stay. False where
// there is no X window system or the window manager has not maximised the
// window (it may refuse to, for a window of fixed size).
bool askToRestoreFromMaximised(QWidget *form)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !form->internalWinId())
        return false;
    const auto window = xcb_window_t(form->internalWinId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t vertical = atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr);
    bool maximised = false;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        maximised = std::find(atoms, atoms + count, vertical) != atoms + count
                    || std::find(atoms, atoms + count, horizontal) != atoms + count;
    }
    std::free(reply);
    if (!maximised)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    message.data.data32[0] = 0; // remove
    message.data.data32[1] = vertical;
    message.data.data32[2] = horizontal;
    message.data.data32[3] = 1; // asked by an application
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    return true;
}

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
            if (!form || !(form->windowState() & m_refused))
                return;
            Qt::WindowStates undo = form->windowState() & m_refused;
            if ((undo & Qt::WindowMaximized) && askToRestoreFromMaximised(form))
                undo &= ~Qt::WindowMaximized;
            if (undo)
                form->setWindowState(form->windowState() & ~undo);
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
