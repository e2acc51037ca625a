// The always-on-top title bar of an operation-test attempt: candidate number and
// name, the 90-minute countdown with its time-up rules, the switch that hides and
// shows the exam window, and the exit back to the main window. One instance,
// Form_title, created hidden at start.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace platform {
class Image;
}

// The countdown, one for the program: whole minutes left (90 at each show, below
// 0 once the time is up) and the seconds part (0 to 59).
extern int gCountdownMinute;
extern int gCountdownSecond;

class TForm_title : public QWidget {
    Q_OBJECT
public:
    explicit TForm_title(QWidget *parent = nullptr);
    ~TForm_title() override;

    QFrame *Panel1 = nullptr;
    QLabel *Label_show = nullptr; // "隐藏窗口" / "显示窗口"
    QFrame *Panel2 = nullptr;
    platform::Image *Image1 = nullptr;
    QLabel *Label_number = nullptr;
    QLabel *Label_name = nullptr;
    QFrame *Panel3 = nullptr;
    platform::Image *Image2 = nullptr;
    QLabel *Label_time = nullptr; // time left, or "已交卷"
    QFrame *Panel4 = nullptr;
    platform::Image *Image3 = nullptr;
    QLabel *Label2 = nullptr; // "退出"
    QTimer *Timer_jishi = nullptr;

    void FormShow();
    void FormHide();
    void Timer_jishiTimer();
    void Label_showClick();
    void Label_numberClick();
    void Image3Click();

    // The time label's text for a remaining time, as in "90分0秒".
    static QString TimeText(int Minute, int Second);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void KeepOnTop();
    // The practice time-up's message; 30 minutes from its close.
    void PracticeTimeUp();
    // The exam window restored and in front, and in front of it the commentary
    // or the video when one is open.
    void BringExamWindowForward();

    // True from a practice time-up until its message is closed: one time-up
    // raises one message.
    bool m_timeUpOpen = false;
};

extern TForm_title *Form_title;
