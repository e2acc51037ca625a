// The welcome page of the simulated examination start: a borderless picture page
// run modally from the main window's exam-start image. Its two image buttons open
// the login page (from within this page's own modal run) or go back to the main
// window. One instance, form_Welcome, created hidden at start.
#pragma once

#include <QDialog>

namespace platform {
class Image;
}
class TMyImage;

class Tform_Welcome : public QDialog {
    Q_OBJECT
public:
    explicit Tform_Welcome(QWidget *parent = nullptr);
    ~Tform_Welcome() override;

    platform::Image *Image1 = nullptr; // background picture
    TMyImage *MyImage1 = nullptr;     // "dl开始登录"
    TMyImage *mimg_Exit = nullptr;    // "dl退出系统"

    // Shows the page modally; returns when it has closed.
    int ShowModal();
    // Asks the page to close: it disappears when the running handler has ended.
    void Close();

    void MyImage1Click();
    void mimg_ExitClick();
    void mimg_ExitMouseEnter(QObject *Sender);
    void mimg_ExitMouseLeave(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void finishClose();
    bool m_closeRequested = false;
};

extern Tform_Welcome *form_Welcome;
