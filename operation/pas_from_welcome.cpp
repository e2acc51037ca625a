// The welcome page: background, the two hint-variant image buttons, and the way
// on to the login page, which runs modally inside this page's own modal run.
#include "operation/pas_from_welcome.h"

#include "bank/pub_head.h"
#include "operation/pas_form_login.h"
#include "platform/core/guard.h"
#include "platform/window/form_geometry.h"
#include "platform/window/window_front.h"
#include "shell/MyImage.h"
#include "shell/main.h"

Tform_Welcome *form_Welcome = nullptr;

Tform_Welcome::Tform_Welcome(QWidget *parent) : TModalPage(parent, QStringLiteral("form_Welcome"))
{
    // Placed where it was designed, not centred.
    platform::setFormDesign(this, {QSize(631, 427), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::At, QPoint(324, 176)});

    Image1 = pagePicture(this, QStringLiteral("welcome_back.bmp"));
    MyImage1 = hintButton(this, QStringLiteral("MyImage1"), QStringLiteral("dl开始登录"), QPoint(395, 365));
    mimg_Exit = hintButton(this, QStringLiteral("mimg_Exit"), QStringLiteral("dl退出系统"), QPoint(163, 365));
    // A click handler that closes the page lets the page go only once the handler
    // has ended, also when a step of it failed.
    connect(MyImage1, &platform::Image::clicked, this, [this] {
        const bool done = platform::guard([this] { MyImage1Click(); });
        // The page closes even when the login could not be opened (a skin picture
        // missing): the candidate then gets the main window back instead of no
        // window at all.
        if (!done && closeRequested())
            platform::bringToFront(MainForm);
        finishClose();
    });
    connect(mimg_Exit, &platform::Image::clicked, this, [this] {
        platform::guard([this] { mimg_ExitClick(); });
        finishClose();
    });
}

Tform_Welcome::~Tform_Welcome()
{
    if (form_Welcome == this)
        form_Welcome = nullptr;
}

void Tform_Welcome::MyImage1Click()
{
    Close();
    Form_login->ResetLogin();
    Form_login->ShowModal();
}

void Tform_Welcome::mimg_ExitClick()
{
    Close();
    platform::bringToFront(MainForm);
}
