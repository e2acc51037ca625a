// The drag strip of the borderless windows.
#include "shell/drag_strip.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

bool InDragStrip(const QWidget *window, const QPoint &globalPos, int maxOffset)
{
    return globalPos.y() - window->frameGeometry().top() <= maxOffset;
}

bool DragStrip::press(QMouseEvent *event)
{
    const QPoint at = event->globalPosition().toPoint();
    if (event->button() != Qt::LeftButton || !InDragStrip(m_window, at, m_maxOffset))
        return false;
    QWindow *handle = m_window->windowHandle();
    if (!(handle && handle->startSystemMove())) {
        m_dragging = true;
        m_offset = at - m_window->frameGeometry().topLeft();
    }
    event->accept();
    return true;
}

bool DragStrip::move(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return false;
    m_window->move(event->globalPosition().toPoint() - m_offset);
    event->accept();
    return true;
}
