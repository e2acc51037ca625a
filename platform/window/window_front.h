// Bringing a window of the program in front of the student. A window shown again
// comes back in its normal state: on a desktop without a task bar a window left
// minimised could not be reached. A window that belongs to another is kept in
// front of it by the window manager, also when the other one is clicked.
#pragma once

class QWidget;

namespace platform {

// Shows the top-level `form` restored from minimised (a maximised form stays
// maximised), raised and active.
void bringToFront(QWidget *form);

// As bringToFront, for a window that belongs to `owner` while it is shown: the
// window manager keeps it in front of `owner` (it is made transient for it
// before it appears; the window system passes that on only for a dialog-type
// window, Qt::Dialog). An owner that is not on screen gives it none. The
// window's widget parent is left alone, so that disabling the owner leaves it
// usable.
void showInFrontOf(QWidget *window, QWidget *owner);

} // namespace platform
