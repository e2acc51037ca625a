// The notice for an empty candidate number: a small captioned window shown beside
// the login page without a modal run; it tells which number the simulation
// accepts and stays until its own button hides it. One instance, Form_black.
#pragma once

#include "operation/login_pages.h"

class TForm_black : public TNoticeForm {
    Q_OBJECT
public:
    explicit TForm_black(QWidget *parent = nullptr);
    ~TForm_black() override;

    QLabel *Label_number = nullptr; // "考号不能为空，请重新输入考号"

    void Button_okClick();
};

extern TForm_black *Form_black;
