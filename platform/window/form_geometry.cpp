// Form geometry: designed size and place, the window manager's frame, and the
// screen's available area. On X11 the frame is the window's _NET_FRAME_EXTENTS
// property, which the window manager sets once it has framed the window; a
// watcher on the property's changes corrects a form placed with an assumed frame.
#include "platform/window/form_geometry.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

QRect keptInside(const QRect &outer, const QRect &area)
{
    if (!area.isValid())
        return outer;
    QRect r = outer;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    // Last, so that a window larger than the area keeps its caption in reach.
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect designedClientRect(const FormDesign &design, const QMargins &frame, const QRect &area)
{
    const QSize outerSize = design.sizeIs == FormDesign::Size::Outer ? design.size : design.size.grownBy(frame);
    // Centring truncates toward zero, as the integer division of the design does.
    const int centredLeft = area.left() + (area.width() - outerSize.width()) / 2;
    QPoint topLeft = design.topLeft;
    switch (design.place) {
    case FormDesign::Place::At:
        break;
    case FormDesign::Place::Centred:
        topLeft = QPoint(centredLeft, area.top() + (area.height() - outerSize.height()) / 2);
        break;
    case FormDesign::Place::TopCentred:
        topLeft = QPoint(centredLeft, area.top());
        break;
    }
    return keptInside(QRect(topLeft, outerSize), area).marginsRemoved(frame);
}

namespace {

struct Frames {
    std::optional<QMargins> override;
    // The frames last seen, by kind of window: a window manager frames a window
    // of fixed size without the sizing handles of a sizeable one.
    std::optional<QMargins> sizeable;
    std::optional<QMargins> fixed;
};

Frames &frames()
{
    static Frames instance;
    return instance;
}

bool isBorderless(const QWidget *form)
{
    return form->windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool isFixedSize(const QWidget *form)
{
    return form->minimumSize() == form->maximumSize();
}

std::optional<QMargins> &lastSeenFrame(const QWidget *form)
{
    return isFixedSize(form) ? frames().fixed : frames().sizeable;
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t frameExtentsAtom(xcb_connection_t *connection)
{
    static xcb_connection_t *askedOn = nullptr;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (askedOn != connection) {
        askedOn = connection;
        static const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    return atom;
}

// The frame the window manager has put around the window, once it has.
std::optional<QMargins> x11Frame(xcb_connection_t *connection, WId window)
{
    const xcb_atom_t atom = frameExtentsAtom(connection);
    if (atom == XCB_ATOM_NONE || !window)
        return std::nullopt;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, xcb_window_t(window), atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> frame;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32
        && xcb_get_property_value_length(reply) == 16) {
        // left, right, top, bottom
        const auto *extents = static_cast<const quint32 *>(xcb_get_property_value(reply));
        frame = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    }
    std::free(reply);
    return frame;
}

// Tells a form's placer when the window manager sets or changes its frame.
class FrameWatcher : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        xcb_connection_t *connection = x11Connection();
        if (!connection || notify->atom != frameExtentsAtom(connection))
            return false;
        for (QWidget *form : QApplication::topLevelWidgets()) {
            if (form->internalWinId() == WId(notify->window)) {
                // After the event is handled: the correction sets the geometry.
                QMetaObject::invokeMethod(form, [form] { frameChanged(form); }, Qt::QueuedConnection);
                break;
            }
        }
        return false;
    }
};

void watchFrames()
{
    static bool installed = false;
    if (installed || !x11Connection())
        return;
    installed = true;
    static FrameWatcher watcher;
    qApp->installNativeEventFilter(&watcher);
}

// The window manager's frame around the form, once it has framed it.
std::optional<QMargins> windowManagerFrame(const QWidget *form)
{
    if (xcb_connection_t *connection = x11Connection())
        return x11Frame(connection, form->internalWinId());
    // Other window systems tell Qt the frame of a window that is shown.
    if (form->isVisible() && form->windowHandle())
        return form->windowHandle()->frameMargins();
    return std::nullopt;
}

bool isMaximised(const QWidget *form)
{
    return form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

// One form's design and what was last done with it; a child of the form.
class FormPlacer : public QObject
{
public:
    FormPlacer(QWidget *form, const FormDesign &design) : QObject(form), m_form(form), m_design(design)
    {
        form->installEventFilter(this);
    }

    void setDesign(const FormDesign &design)
    {
        m_design = design;
        m_shown = m_form->isVisible();
        placeByDesign();
    }

    void placeByDesign()
    {
        const QMargins frame = formFrame(m_form);
        place(designedClientRect(m_design, frame, availableArea(m_form)), frame, true);
    }

    void keepOnScreen()
    {
        const QMargins frame = formFrame(m_form);
        const QRect outer = m_form->geometry().marginsAdded(frame);
        place(keptInside(outer, availableArea(m_form)).marginsRemoved(frame), frame, false);
    }

    // The window manager has framed the window, or framed it anew: a window still
    // where it was placed is placed again with the frame it really has.
    void frameChanged()
    {
        if (!m_form->isVisible() || isMaximised(m_form))
            return;
        if (m_restoring) {
            placeRestoredSoon();
            return;
        }
        const QMargins frame = formFrame(m_form);
        if (frame == m_frame || m_form->geometry() != m_placed)
            return;
        if (m_byDesign)
            placeByDesign();
        else
            keepOnScreen();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form)
            return false;
        if (event->type() == QEvent::Show) {
            // A maximised window is the window manager's to place.
            if (isMaximised(m_form))
                return false;
            if (!m_shown) {
                m_shown = true;
                placeByDesign();
            } else {
                keepOnScreen();
            }
        } else if (event->type() == QEvent::WindowStateChange) {
            const auto *change = static_cast<QWindowStateChangeEvent *>(event);
            const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
            if ((change->oldState() & large) && !isMaximised(m_form) && m_form->isVisible()) {
                // Back from maximised: the design, the first time; later where the
                // user had it. The window manager restores the window and gives it
                // its normal frame in an order of its own, so it is placed after
                // this event and again once the frame has changed.
                m_restoring = true;
                m_restoreByDesign = !m_placedNormal;
                placeRestoredSoon();
                QTimer::singleShot(kRestoreTime, this, [this] { m_restoring = false; });
            }
        } else if (m_restoring && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            placeRestoredSoon();
        }
        return false;
    }

private:
    static constexpr int kRestoreTime = 1000; // ms
    static constexpr int kSettleTime = 100;   // ms

    // The window manager tells the state, the frame and the size of a restored
    // window one after the other, in an order of its own; placed by what has
    // come so far (the maximised size with the normal frame, say), the window
    // would ask for a size it never had. It is placed once nothing has changed
    // for a moment.
    void placeRestoredSoon()
    {
        if (!m_settle) {
            m_settle = new QTimer(this);
            m_settle->setSingleShot(true);
            m_settle->setInterval(kSettleTime);
            connect(m_settle, &QTimer::timeout, this, [this] { placeRestored(); });
        }
        m_settle->start();
    }

    void placeRestored()
    {
        if (!m_form->isVisible() || isMaximised(m_form))
            return;
        if (m_restoreByDesign)
            placeByDesign();
        else
            keepOnScreen();
    }

    void place(const QRect &client, const QMargins &frame, bool byDesign)
    {
        if (m_form->geometry() != client)
            m_form->setGeometry(client);
        m_placed = m_form->geometry();
        m_frame = frame;
        m_byDesign = byDesign;
        if (m_form->isVisible() && !isMaximised(m_form))
            m_placedNormal = true;
    }

    QWidget *m_form;
    FormDesign m_design;
    bool m_shown = false;
    bool m_placedNormal = false;
    bool m_restoring = false;
    bool m_restoreByDesign = false;
    bool m_byDesign = true;
    QRect m_placed;
    QMargins m_frame;
    QTimer *m_settle = nullptr;
};

FormPlacer *placerOf(QWidget *form)
{
    for (QObject *child : form->children()) {
        if (auto *placer = dynamic_cast<FormPlacer *>(child))
            return placer;
    }
    return nullptr;
}

} // namespace

void setFormDesign(QWidget *form, const FormDesign &design)
{
    watchFrames();
    if (FormPlacer *placer = placerOf(form))
        placer->setDesign(design);
    else
        (new FormPlacer(form, design))->setDesign(design);
}

void clearFormDesign(QWidget *form)
{
    delete placerOf(form);
}

QMargins formFrame(const QWidget *form)
{
    if (isBorderless(form))
        return {};
    if (frames().override)
        return *frames().override;
    std::optional<QMargins> &seen = lastSeenFrame(form);
    if (const std::optional<QMargins> frame = windowManagerFrame(form)) {
        // A maximised window's frame is no guess for a window on the desktop.
        if (!isMaximised(form))
            seen = frame;
        return *frame;
    }
    if (seen)
        return *seen;
    // Before any window was framed: whichever kind was seen, else none.
    return frames().sizeable.value_or(frames().fixed.value_or(QMargins()));
}

QRect availableArea(const QWidget *form)
{
    QScreen *screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void setFrameOverride(std::optional<QMargins> frame)
{
    frames().override = frame;
}

void frameChanged(QWidget *form)
{
    if (FormPlacer *placer = placerOf(form))
        placer->frameChanged();
}

} // namespace platform
