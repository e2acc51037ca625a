// The image button of the skinned windows and the skin protocol its forms share:
// the button swaps its bitmap from the picture folder when the pointer enters or
// leaves it and, for the main window's module images, when it is selected.
#pragma once

#include "platform/core/image.h"

#include <QString>
#include <functional>

class TMyImage : public platform::Image {
    Q_OBJECT
public:
    explicit TMyImage(QWidget *parent = nullptr);

    bool Selected = false;
    int ImgIndex = 0;
    // Called with the control itself when the pointer enters or leaves it.
    std::function<void(QObject *)> OnMouseEnter;
    std::function<void(QObject *)> OnMouseLeave;

protected:
    // The notification stops here: the parent is not told.
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// The skin file of a standard-protocol button: gPicturePath + its stem + suffix
// ("-1.bmp" normal, "-2.bmp" hover, "-3.bmp" selected).
QString SkinFile(const TMyImage *button, const QString &suffix);

// Loads a bitmap into a button; every state change comes through here, so the
// file is read again each time. Raises platform::Error when it is missing.
void SkinLoad(TMyImage *button, const QString &windowsPath);

// The picture a form carries from its design (a background, a button's normal
// picture): a missing file leaves the control as it is instead of failing the
// form's creation.
void LoadCarriedPicture(platform::Image *image, const QString &windowsPath);

// Standard protocol; the hover state lives in the button's Tag (2 = hover shown).
void SkinEnter(TMyImage *button);
void SkinLeave(TMyImage *button);
void SkinSelect(TMyImage *button);
void SkinUnselect(TMyImage *button);
// Reloads the normal picture of the button's current stem (Tag unchanged).
void SkinShowNormal(TMyImage *button);
// The button follows the standard protocol on its own: the pointer entering
// and leaving it runs SkinEnter and SkinLeave.
void FollowSkin(TMyImage *button);

// Hint-popup variant: the standard protocol, and the hint shown at once at the
// pointer.
void SkinHintPopupEnter(TMyImage *button);
void SkinHintPopupLeave(TMyImage *button);

// Hint variant: no state; the stem is the button's Hint.
void SkinHintEnter(TMyImage *button);
void SkinHintLeave(TMyImage *button);
// The button follows the hint variant on its own.
void FollowHintSkin(TMyImage *button);
