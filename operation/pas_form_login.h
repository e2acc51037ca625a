// The login page of the simulated examination start: the candidate types the
// number, confirms the candidate's data and draws the paper. Its state lives in
// the hints of its two image buttons, which also name their pictures. One
// instance, Form_login, created hidden at start and run modally by the welcome page.
#pragma once

#include "operation/login_pages.h"

class QLineEdit;
class QPushButton;
namespace platform {
class ShadowLabel;
}

class TForm_login : public TModalPage {
    Q_OBJECT
public:
    explicit TForm_login(QWidget *parent = nullptr);
    ~TForm_login() override;

    platform::Image *Image1 = nullptr; // background picture
    platform::ShadowLabel *RxLabel1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Edit_number = nullptr;
    QLabel *Label_name = nullptr;
    QLabel *Label_card_number = nullptr;
    TMyImage *mimg_Test = nullptr;   // "dl考号验证" / "dl抽取试题"
    TMyImage *mimg_Exit = nullptr;   // "dl退出登录" / "dl重输考号"
    QPushButton *Button_test = nullptr; // never visible

    void ResetLogin();
    void Button_testClick();
    void Button_exitClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void Edit_numberKeyPress(QKeyEvent *event);
    void CheckNumber();
    void DrawPaper();
    void showNotice(QWidget *notice);
};

extern TForm_login *Form_login;
