// The commentary window of the written-test sheet: shows the commentary of the
// paper on the sheet beside it, without a modal run. One instance, Form_bsAnaly,
// created hidden at start.
#pragma once

#include <QWidget>

class TForm_bsAnaly : public QWidget {
    Q_OBJECT
public:
    explicit TForm_bsAnaly(QWidget *parent = nullptr);
    ~TForm_bsAnaly() override;
};

extern TForm_bsAnaly *Form_bsAnaly;
