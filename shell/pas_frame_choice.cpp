// The choice question frame: the question panel and the four option panels.
#include "shell/pas_frame_choice.h"

#include <QPalette>

// Builds the question panel, 57 high, and the four option panels, 25 high, in order through
// addPanel, which fills each label and picture member and gives each label its number or letter
// text.
TFrame_Choice::TFrame_Choice(QWidget *parent) : TPanelFrame(parent, QSize(498, 167))
{
    // The default palette's base colour is used by panels C and D, while the question panel and
    // panels A and B are white.
    const QColor windowColour = QPalette().color(QPalette::Base);
    Panel_Test = addPanel(QStringLiteral("Panel_Test"), 57, Qt::white, lbl_test, QStringLiteral("lbl_test"),
                          QStringLiteral("10."), img_Choice, QStringLiteral("img_Choice"));
    Panel_A = addPanel(QStringLiteral("Panel_A"), 25, Qt::white, Label5, QStringLiteral("Label5"),
                       QStringLiteral("A."), img_A, QStringLiteral("img_A"));
    Panel_B = addPanel(QStringLiteral("Panel_B"), 25, Qt::white, Label4, QStringLiteral("Label4"),
                       QStringLiteral("B."), img_B, QStringLiteral("img_B"));
    Panel_C = addPanel(QStringLiteral("Panel_C"), 25, windowColour, Label3, QStringLiteral("Label3"),
                       QStringLiteral("C."), img_C, QStringLiteral("img_C"));
    Panel_D = addPanel(QStringLiteral("Panel_D"), 25, windowColour, Label2, QStringLiteral("Label2"),
                       QStringLiteral("D."), img_D, QStringLiteral("img_D"));
}
