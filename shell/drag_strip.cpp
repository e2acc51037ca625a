// The drag strip of the borderless windows: a filter on the window's own mouse
// events.
#include "shell/drag_strip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The pointer's screen y minus the window's top is at most the strip's last row.
bool InDragStrip(const QWidget *window, const QPoint &globalPos, int maxOffset)
{
    return globalPos.y() - window->frameGeometry().top() <= maxOffset;
}

} // namespace

DragStrip::DragStrip(QWidget *window, int maxOffset, Surface surface)
    : m_window(window), m_maxOffset(maxOffset), m_surface(surface)
{
    window->installEventFilter(this);
}

bool DragStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        m_state = State::Idle;
        return false;
    default:
        return false;
    }
}

bool DragStrip::press(QMouseEvent *event)
{
    const QPoint at = event->globalPosition().toPoint();
    if (event->button() != Qt::LeftButton || !InDragStrip(m_window, at, m_maxOffset))
        return false;
    // A press that a child passed on to the window is the child's.
    if (m_surface == Surface::OwnSurface && m_window->childAt(event->position().toPoint()))
        return false;
    // The move waits for the pointer to travel: a move the window system
    // started on a tap would outlive the release it never saw and carry the
    // window along with the pointer until the next click.
    m_state = State::Pressed;
    m_pressedAt = at;
    m_offset = at - m_window->frameGeometry().topLeft();
    event->accept();
    return true;
}

bool DragStrip::move(QMouseEvent *event)
{
    if (m_state == State::Idle)
        return false;
    if (!(event->buttons() & Qt::LeftButton)) {
        m_state = State::Idle;
        return false;
    }
    const QPoint at = event->globalPosition().toPoint();
    if (m_state == State::Pressed) {
        if ((at - m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
            event->accept();
            return true;
        }
        QWindow *handle = m_window->windowHandle();
        if (handle && handle->startSystemMove()) {
            m_state = State::Idle;
            event->accept();
            return true;
        }
        m_state = State::Following;
    }
    m_window->move(at - m_offset);
    event->accept();
    return true;
}
