// The confirmation of the candidate's data after a correct number: a small modal
// dialog whose "是" fills the login page's name and number and returns 1, and
// whose "否" returns 2. One instance, Form_dialog, created hidden at start.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
namespace platform {
class Image;
}

class TForm_dialog : public QDialog {
    Q_OBJECT
public:
    explicit TForm_dialog(QWidget *parent = nullptr);
    ~TForm_dialog() override;

    platform::Image *Image1 = nullptr; // icon
    QLabel *Label1 = nullptr;
    QLabel *Label_number = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label_name = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label_cardnumber = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Button_ok = nullptr; // "是", result 1
    QPushButton *Button_no = nullptr; // "否", result 2

    // Shows the dialog modally; returns 1 for "是", 2 for "否".
    int ShowModal();

    void Button_okClick();
    void Button_noClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormShow();
};

extern TForm_dialog *Form_dialog;
