// The notice for an empty candidate number: a small captioned window shown beside
// the login page without a modal run; it tells which number the simulation
// accepts and stays until its own button hides it. One instance, Form_black.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
namespace platform {
class Image;
}

class TForm_black : public QWidget {
    Q_OBJECT
public:
    explicit TForm_black(QWidget *parent = nullptr);
    ~TForm_black() override;

    platform::Image *Image1 = nullptr; // icon
    QLabel *Label_number = nullptr;    // "考号不能为空，请重新输入考号"
    QLabel *label_hint = nullptr;
    QPushButton *Button_ok = nullptr;  // "确定"

    void Button_okClick();

private:
    void FormCreate();
};

extern TForm_black *Form_black;
