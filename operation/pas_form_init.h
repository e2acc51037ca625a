// The waiting note shown while the exam notice page starts the attempt; it has
// no behaviour of its own. One instance, Form_init, created hidden at start.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

class TForm_init : public QWidget {
    Q_OBJECT
public:
    explicit TForm_init(QWidget *parent = nullptr);
    ~TForm_init() override;

    QFrame *Panel1 = nullptr;
    QLabel *StaticText1 = nullptr; // "程序正在初始化......"
};

extern TForm_init *Form_init;
