// The image button's enter and leave notifications and the skin protocol's
// rules, shared by every form with image buttons.
#include "shell/MyImage.h"

#include "bank/pub_head.h"
#include "bank/test_hooks.h"
#include "platform/core/error.h"

#include <QCursor>
#include <QEnterEvent>
#include <QToolTip>

TMyImage::TMyImage(QWidget *parent) : platform::Image(parent) {}

void TMyImage::enterEvent(QEnterEvent *event)
{
    event->accept();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TMyImage::leaveEvent(QEvent *event)
{
    event->accept();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// An ImgIndex outside 1..24 gives an empty stem, so ImgIndex 0 with "-1.bmp" yields gPicturePath
// followed directly by "-1.bmp".
QString SkinFile(const TMyImage *button, const QString &suffix)
{
    const int index = button->ImgIndex;
    const QString stem = index >= 1 && index <= 24 ? cImageNames[index] : QString();
    return gPicturePath + stem + suffix;
}

void SkinLoad(TMyImage *button, const QString &windowsPath)
{
    // The observer is told before the load, so it records the path even when the load then raises.
    if (gSkinLoadObserver)
        gSkinLoadObserver(windowsPath);
    button->loadFromFile(windowsPath);
}

void LoadCarriedPicture(platform::Image *image, const QString &windowsPath)
{
    // Only platform::Error is swallowed; any other exception still propagates.
    try {
        image->loadFromFile(windowsPath);
    } catch (const platform::Error &) {
    }
}

void SkinEnter(TMyImage *button)
{
    // A selected button keeps its selected picture while hovered.
    if (button->Selected)
        return;
    // Tag 2 means the hover picture is already shown, so a repeated enter does not reread the
    // file. The tag is set only after a successful load, so a failed load is retried on the next
    // enter.
    if (button->tag() == 2)
        return;
    SkinLoad(button, SkinFile(button, QStringLiteral("-2.bmp")));
    button->setTag(2);
}

void SkinLeave(TMyImage *button)
{
    if (button->tag() == 1)
        return;
    // A selected button returns to its "-3.bmp" picture on leave, any other button to "-1.bmp".
    SkinLoad(button, SkinFile(button, button->Selected ? QStringLiteral("-3.bmp") : QStringLiteral("-1.bmp")));
    button->setTag(1);
}

void SkinSelect(TMyImage *button)
{
    if (button->Selected)
        return;
    // The picture is loaded before the button counts as selected: a missing
    // selected picture leaves the button unselected, so a later click tries
    // again and no second image of the group reads as selected.
    SkinLoad(button, SkinFile(button, QStringLiteral("-3.bmp")));
    button->Selected = true;
}

void SkinUnselect(TMyImage *button)
{
    // Selected is cleared before the load, so the button counts as unselected even if its normal
    // picture is missing.
    button->Selected = false;
    SkinLoad(button, SkinFile(button, QStringLiteral("-1.bmp")));
}

void SkinShowNormal(TMyImage *button)
{
    SkinLoad(button, SkinFile(button, QStringLiteral("-1.bmp")));
}

void FollowSkin(TMyImage *button)
{
    button->OnMouseEnter = [button](QObject *) { SkinEnter(button); };
    button->OnMouseLeave = [button](QObject *) { SkinLeave(button); };
}

namespace {
void showHintAtPointer(TMyImage *button)
{
    QToolTip::showText(QCursor::pos(), button->hint(), button);
}
} // namespace

void SkinHintPopupEnter(TMyImage *button)
{
    SkinEnter(button);
    // A selected button gets no popup on enter, but leaving always shows the hint.
    if (!button->Selected)
        showHintAtPointer(button);
}

void SkinHintPopupLeave(TMyImage *button)
{
    SkinLeave(button);
    showHintAtPointer(button);
}

void SkinHintEnter(TMyImage *button)
{
    // No Tag check, so every enter rereads the file; a hint "Exit" loads gPicturePath +
    // "Exit-2.bmp".
    SkinLoad(button, gPicturePath + button->hint() + QStringLiteral("-2.bmp"));
}

void SkinHintLeave(TMyImage *button)
{
    SkinLoad(button, gPicturePath + button->hint() + QStringLiteral("-1.bmp"));
}

void FollowHintSkin(TMyImage *button)
{
    button->OnMouseEnter = [button](QObject *) { SkinHintEnter(button); };
    button->OnMouseLeave = [button](QObject *) { SkinHintLeave(button); };
}
