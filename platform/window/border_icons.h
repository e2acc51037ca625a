// The caption buttons of a framed form. A form names them as its design does:
// the system menu (and with it the close button), minimise and maximise; the
// last two only count together with the system menu, so a caption without the
// system menu has no buttons at all.
#pragma once

#include <QFlags>

class QWidget;

namespace platform {

enum class BorderIcon {
    SystemMenu = 0x1,
    Minimize = 0x2,
    Maximize = 0x4,
};
Q_DECLARE_FLAGS(BorderIcons, BorderIcon)
Q_DECLARE_OPERATORS_FOR_FLAGS(BorderIcons)

// All three: what a form has unless its design says otherwise.
inline constexpr BorderIcons kDefaultBorderIcons = BorderIcon::SystemMenu | BorderIcon::Minimize | BorderIcon::Maximize;

// Gives the framed top-level `form` a caption with exactly the buttons named,
// keeping its window type (window or dialog); call it in the constructor, before
// the form's geometry is set. Window managers that follow the Motif hints show
// just those buttons. Some (openbox) draw every button whatever the hints say:
// a minimise or maximise the form does not offer is then undone at once, so the
// window comes back (openbox would otherwise minimise the window's owner too,
// and a desktop without a task bar has no way back to either).
void setBorderIcons(QWidget *form, BorderIcons icons);

} // namespace platform
