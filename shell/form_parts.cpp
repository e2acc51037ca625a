// The controls the forms of both programs build alike, made and dressed in one
// place.
#include "shell/form_parts.h"

#include "bank/pub_head.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"

#include <QLabel>
#include <QPalette>
#include <QToolButton>

// Filling is switched on because a plain child widget does not paint its palette's Window colour
// unless autoFillBackground is set.
void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    // ButtonText is set as well as WindowText, so a button's caption takes the colour too, and not
    // only a label's text.
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

QToolButton *speedButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    // Auto-raise keeps the button flat and draws its frame only while the pointer is over it.
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    return button;
}

// The bitmap is read once, here, and kept as read, so every later stretch scales from the original
// and not from an earlier scaled copy.
BarPicture::BarPicture(QWidget *bar, const QString &name, const QString &fileName)
    : platform::Image(bar), m_bitmap(platform::Image::carriedBitmap(gPicturePath + fileName))
{
    setObjectName(name);
    // A null bitmap, from a missing file, sets no pixmap, and the bar stays plain.
    if (!m_bitmap.isNull())
        setPixmap(m_bitmap);
}

void BarPicture::stretchTo(const QSize &size)
{
    setGeometry(QRect(QPoint(0, 0), size));
    if (!m_bitmap.isNull())
        setPixmap(m_bitmap.scaled(size));
}

QLabel *barTitle(QWidget *bar, const QString &text)
{
    auto *title = new QLabel(text, bar);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(songti(16, true));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // adjustSize comes before move, so the label's width fits its text and only its position is
    // fixed.
    title->adjustSize();
    title->move(130, 7);
    return title;
}

TMyImage *returnButton(QWidget *bar, const QPoint &topLeft)
{
    auto *button = new TMyImage(bar);
    button->setObjectName(QStringLiteral("mimgLogin"));
    button->ImgIndex = 24;
    button->setTag(1);
    button->setHint(QStringLiteral("返回"));
    button->setToolTip(QStringLiteral("返回"));
    button->setGeometry(QRect(topLeft, QSize(40, 38)));
    LoadCarriedPicture(button, SkinFile(button, QStringLiteral("-1.bmp")));
    FollowSkin(button);
    return button;
}
