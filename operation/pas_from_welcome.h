// The welcome page of the simulated examination start: a borderless picture page
// run modally from the main window's exam-start image. Its two image buttons open
// the login page (from within this page's own modal run) or go back to the main
// window. One instance, form_Welcome, created hidden at start.
#pragma once

#include "operation/login_pages.h"

class Tform_Welcome : public TModalPage {
    Q_OBJECT
public:
    explicit Tform_Welcome(QWidget *parent = nullptr);
    ~Tform_Welcome() override;

    platform::Image *Image1 = nullptr; // background picture
    TMyImage *MyImage1 = nullptr;     // "dl开始登录"
    TMyImage *mimg_Exit = nullptr;    // "dl退出系统"

    void MyImage1Click();
    void mimg_ExitClick();
};

extern Tform_Welcome *form_Welcome;
