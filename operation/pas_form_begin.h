// The exam notice page: the candidate's data and the rules of the operation test,
// shown after the login has drawn the paper. Its one button starts the attempt
// and opens the exam window with the title bar. One instance, Form_begin.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
namespace platform {
class Image;
}

class TForm_begin : public QWidget {
    Q_OBJECT
public:
    explicit TForm_begin(QWidget *parent = nullptr);
    ~TForm_begin() override;

    platform::Image *Image1 = nullptr; // background picture
    QLabel *Label18 = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *Label20 = nullptr;
    QLabel *Label4 = nullptr; // candidate number
    QLabel *Label22 = nullptr;
    QLabel *Label6 = nullptr; // candidate name
    QLabel *Label24 = nullptr;
    QLabel *Label25 = nullptr;
    QLabel *Label26 = nullptr;
    QLabel *Label29 = nullptr;
    QLabel *Label27 = nullptr;
    QLabel *Label30 = nullptr;
    QLabel *Label28 = nullptr;
    QLabel *Label31 = nullptr;
    QLabel *Label33 = nullptr;
    QLabel *Label32 = nullptr;
    QLabel *Label34 = nullptr;
    QToolButton *SpeedButton1 = nullptr; // "开始考试并计时"

    void SpeedButton1Click();
    // After a failed start: back to the main window, nothing of the start left
    // on screen.
    void ReturnAfterFailedStart();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

extern TForm_begin *Form_begin;
