// Controls that the forms of both programs build alike: coloured grounds and
// texts, flat speed buttons, and the picture bars of the secondary windows
// with their title and return button. What only one program's forms share
// lives with them (written/written_parts.h, operation/login_pages.h).
#pragma once

#include "platform/core/image.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class TMyImage;

// A ground of the colour behind the widget's children.
void setBackground(QWidget *widget, const QColor &colour);

// The colour of the widget's texts, a button's caption included.
void setTextColour(QWidget *widget, const QColor &colour);

// A flat button with a caption, raised while the pointer is over it.
QToolButton *speedButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);

// The background of a window's bar: a bitmap of the picture folder, shown
// stretched over the bar. A missing file leaves the bar plain.
class BarPicture : public platform::Image {
    Q_OBJECT
public:
    BarPicture(QWidget *bar, const QString &name, const QString &fileName);

    // Covers the bar from its top-left corner at the given size, the bitmap
    // stretched to it; called whenever the bar changes size.
    void stretchTo(const QSize &size);

private:
    QPixmap m_bitmap; // as read, before any stretching
};

// The title on a bar's picture: bold 宋体 16 in white, at (130, 7), as wide as
// its text.
QLabel *barTitle(QWidget *bar, const QString &text);

// The "返回" image button (image 24) on a bar, 40 by 38 at the given place,
// following the standard hover protocol. Its click is the form's to connect.
TMyImage *returnButton(QWidget *bar, const QPoint &topLeft);
