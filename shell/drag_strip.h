// Dragging a borderless window by a strip along its top edge: a left press whose
// screen y minus the window's top is at most the strip's last row starts a move
// of the window (by the window system where it can, else by following the
// pointer). The window forwards its own mouse events here.
#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

bool InDragStrip(const QWidget *window, const QPoint &globalPos, int maxOffset);

class DragStrip {
public:
    DragStrip(QWidget *window, int maxOffset) : m_window(window), m_maxOffset(maxOffset) {}

    // Each returns true when it took the event.
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    void release() { m_dragging = false; }

private:
    QWidget *m_window;
    int m_maxOffset;
    bool m_dragging = false;
    QPoint m_offset;
};
