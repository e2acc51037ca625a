// The fill-in question frame: one top-aligned panel.
#include "shell/pas_frame_blank.h"

TFrame_Blank::TFrame_Blank(QWidget *parent) : TPanelFrame(parent, QSize(449, 67))
{
    Panel_Test = addPanel(QStringLiteral("Panel_Test"), 57, Qt::white, lbl_test, QStringLiteral("lbl_test"),
                          QStringLiteral("10."), img_Blank, QStringLiteral("img_Blank"));
}
