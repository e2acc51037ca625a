// The frame of one choice question on the written paper: the question panel and
// the four option panels, stacked from the top; each panel holds its number or
// letter label (30 pixels, right-justified) and the picture of its document.
// Panels take no input. Changing a panel's height restacks the panels below it.
#pragma once

#include "shell/frame_panels.h"

class TFrame_Choice : public TPanelFrame {
    Q_OBJECT
public:
    explicit TFrame_Choice(QWidget *parent = nullptr);

    QWidget *Panel_Test = nullptr;
    QLabel *lbl_test = nullptr;
    platform::Image *img_Choice = nullptr;
    QWidget *Panel_A = nullptr;
    QLabel *Label5 = nullptr;
    platform::Image *img_A = nullptr;
    QWidget *Panel_B = nullptr;
    QLabel *Label4 = nullptr;
    platform::Image *img_B = nullptr;
    QWidget *Panel_C = nullptr;
    QLabel *Label3 = nullptr;
    platform::Image *img_C = nullptr;
    QWidget *Panel_D = nullptr;
    QLabel *Label2 = nullptr;
    platform::Image *img_D = nullptr;
};
