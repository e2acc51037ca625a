// Making a window's first show quick, ahead of it, while the program waits for
// the user: the window's counterpart on the screen's side made, its controls
// styled and the window painted once off the screen, into a picture thrown
// away, so that its first paint on the screen finds the faces, styled pieces
// and drawn pieces it needs at hand.
#pragma once

class QWidget;

namespace platform {

// Slice n (0 <= n < slices) of that work, for idle time: the counterpart
// first, then the controls, a share of them per slice, then the picture, a
// band of the window per slice. Nothing for a window on the screen.
void prepareFirstShow(QWidget *window, int slice, int slices);

} // namespace platform
