// Dragging a borderless window by a strip along its top edge: a left press whose
// screen y minus the window's top is at most the strip's last row arms a drag;
// once the pointer has moved past the platform's drag distance with the left
// button still held, the window moves (by the window system where it can, else
// by following the pointer). A click alone leaves the window where it is. The
// strip watches the window's own mouse events itself; what it does not take
// goes on to the window's handlers.
#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

class DragStrip : public QObject {
public:
    enum class Surface {
        Window,     // a press anywhere in the strip that reaches the window
        OwnSurface, // only on the window's own surface: not one a child passed on
    };

    // Watches `window`, whose strip ends at maxOffset rows below its top.
    DragStrip(QWidget *window, int maxOffset, Surface surface = Surface::Window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each returns true when it took the event.
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);

    enum class State {
        Idle,
        Pressed,   // left press in the strip, the pointer not yet past the drag distance
        Following, // the window follows the pointer (no move by the window system)
    };
    QWidget *m_window;
    int m_maxOffset;
    Surface m_surface;
    State m_state = State::Idle;
    QPoint m_pressedAt; // the press, on the screen
    QPoint m_offset;    // the press from the window's top left corner
};
