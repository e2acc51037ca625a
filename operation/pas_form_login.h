// The login page of the simulated examination start: the candidate types the
// number, confirms the candidate's data and draws the paper. Its state lives in
// the hints of its two image buttons, which also name their pictures. One
// instance, Form_login, created hidden at start and run modally by the welcome page.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class Image;
class ShadowLabel;
}
class TMyImage;

class TForm_login : public QDialog {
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

    // Shows the page modally; returns when it has closed.
    int ShowModal();
    // Asks the page to close: it disappears when the running handler has ended.
    void Close();

    void ResetLogin();
    void Button_testClick();
    void Button_exitClick();
    void mimg_TestMouseEnter(QObject *Sender);
    void mimg_TestMouseLeave(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void Edit_numberKeyPress(QKeyEvent *event);
    void CheckNumber();
    void DrawPaper();
    void showNotice(QWidget *notice);
    void finishClose();
    bool m_closeRequested = false;
};

extern TForm_login *Form_login;
