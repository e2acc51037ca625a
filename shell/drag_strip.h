// Dragging a borderless window by a strip along its top edge: a left press whose
// screen y minus the window's top is at most the strip's last row arms a drag;
// once the pointer has moved past the platform's drag distance with the left
// button still held, the window moves (by the window system where it can, else
// by following the pointer). A click alone leaves the window where it is. The
// window forwards its own mouse events here.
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
    void release() { m_state = State::Idle; }

private:
    enum class State {
        Idle,
        Pressed,   // left press in the strip, the pointer not yet past the drag distance
        Following, // the window follows the pointer (no move by the window system)
    };
    QWidget *m_window;
    int m_maxOffset;
    State m_state = State::Idle;
    QPoint m_pressedAt; // the press, on the screen
    QPoint m_offset;    // the press from the window's top left corner
};
