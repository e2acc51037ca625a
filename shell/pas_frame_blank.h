// The frame of one fill-in question on the written paper: one panel at the top
// with the question number label (30 pixels, right-justified) and the picture of
// the question document. The panel takes no input.
#pragma once

#include "shell/frame_panels.h"

class TFrame_Blank : public TPanelFrame {
    Q_OBJECT
public:
    explicit TFrame_Blank(QWidget *parent = nullptr);

    QWidget *Panel_Test = nullptr;
    QLabel *lbl_test = nullptr;
    platform::Image *img_Blank = nullptr;
};
