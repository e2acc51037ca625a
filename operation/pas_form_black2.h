// The notice for a candidate number that does not exist: a small captioned window
// shown beside the login page without a modal run; its "确定" offers to end the
// program, its "取消" hides it. One instance, Form_black2.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
namespace platform {
class Image;
}

class TForm_black2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm_black2(QWidget *parent = nullptr);
    ~TForm_black2() override;

    platform::Image *Image1 = nullptr; // icon
    QLabel *Label_number = nullptr;    // the login writes the message here
    QLabel *label_hint = nullptr;
    QPushButton *Button_ok = nullptr;     // "确定"
    QPushButton *Button_cancel = nullptr; // "取消"

    void Button_okClick();
    void Button_cancelClick();

protected:
    bool event(QEvent *event) override;

private:
    // Makes the notice tall enough for the whole message.
    void FitMessage();
    void FormCreate();
};

extern TForm_black2 *Form_black2;

// Ends the program in an orderly way: every event loop returns and the program
// block frees the forms and the data module. Tests replace it to stay alive.
extern std::function<void()> gHaltProgram;
