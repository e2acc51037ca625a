// The frame of one fill-in question on the written paper: one panel at the top
// with the question number label (30 pixels, right-justified) and the picture of
// the question document. The panel takes no input.
#pragma once

#include "platform/core/image.h"

#include <QLabel>
#include <QWidget>

class TFrame_Blank : public QWidget {
    Q_OBJECT
public:
    explicit TFrame_Blank(QWidget *parent = nullptr);

    QWidget *Panel_Test = nullptr;
    QLabel *lbl_test = nullptr;
    platform::Image *img_Blank = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Realign();
    bool m_aligning = false;
};
