// The notice for a candidate number that does not exist: a small captioned window
// shown beside the login page without a modal run; its "确定" offers to end the
// program, its "取消" hides it. One instance, Form_black2.
#pragma once

#include "operation/login_pages.h"

class TForm_black2 : public TNoticeForm {
    Q_OBJECT
public:
    explicit TForm_black2(QWidget *parent = nullptr);
    ~TForm_black2() override;

    QLabel *Label_number = nullptr;       // the login writes the message here
    QPushButton *Button_cancel = nullptr; // "取消"

    void Button_okClick();
    void Button_cancelClick();

protected:
    bool event(QEvent *event) override;

private:
    // Makes the notice tall enough for the whole message.
    void FitMessage();
};

extern TForm_black2 *Form_black2;
