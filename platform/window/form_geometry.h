// Where a form's window goes and how big it is. Each form states its designed
// size (the outer size with the frame the window manager adds, or the client area
// inside it) and its designed place (a position, or centred); the helper gives
// the form that geometry, corrects it once the window manager has framed the
// window, and keeps the whole window, frame included, inside the screen's
// available area. The frame is known only after the window manager has framed a
// window: until then the frame last seen on a window of the same kind is assumed.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace platform {

struct FormDesign {
    enum class Size {
        Outer,  // the window with its frame (the form's Width and Height)
        Client, // the area inside the frame (ClientWidth and ClientHeight)
    };
    enum class Place {
        At,         // the frame's top left corner at `topLeft`
        Centred,    // centred in the available area
        TopCentred, // at the top edge of the available area, centred across it
    };
    QSize size;
    Size sizeIs = Size::Outer;
    Place place = Place::At;
    QPoint topLeft;
};

// `outer` moved in just enough to lie inside `area`, its size kept. A window
// wider or taller than the area is aligned with the area's left or top edge, so
// that its caption stays within reach.
QRect keptInside(const QRect &outer, const QRect &area);

// The client rectangle that gives `design` on a screen whose available area is
// `area`, when the window manager adds `frame`.
QRect designedClientRect(const FormDesign &design, const QMargins &frame, const QRect &area);

// Gives the top-level `form` its design now and again when it is first shown,
// corrects it once the window manager has framed it, and at every later showing
// keeps the window where the user left it, moved inside the available area. A
// visible form takes a new design at once.
void setFormDesign(QWidget *form, const FormDesign &design);

// Leaves the form's geometry to its own code from now on (a form that covers the
// whole screen, for instance).
void clearFormDesign(QWidget *form);

// The frame around `form`: none for a borderless form; the window manager's
// frame once it has framed the window; until then the one it last put around a
// window of the same kind (sizeable or of fixed size), or none.
QMargins formFrame(const QWidget *form);

// The available area of the screen the form is on (or of the primary screen).
QRect availableArea(const QWidget *form);

// Tests: the frame every framed form is taken to have (nullopt: ask the window
// system), as a window manager would put it; and the report that the window
// manager has framed `form`, which the window system sends otherwise.
void setFrameOverride(std::optional<QMargins> frame);
void frameChanged(QWidget *form);

} // namespace platform
