// The choice question frame: five top-aligned panels restacked whenever one of
// them changes height.
#include "shell/pas_frame_choice.h"

#include "shell/frame_panels.h"

#include <QEvent>
#include <QFont>
#include <QPalette>

TFrame_Choice::TFrame_Choice(QWidget *parent) : QWidget(parent)
{
    resize(498, 167);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    setFont(font);

    const QColor windowColour = QPalette().color(QPalette::Base);
    Panel_Test = frame_panels::makePanel(this, QStringLiteral("Panel_Test"), 57, Qt::white, lbl_test,
                                         QStringLiteral("lbl_test"), QStringLiteral("10."), img_Choice,
                                         QStringLiteral("img_Choice"));
    Panel_A = frame_panels::makePanel(this, QStringLiteral("Panel_A"), 25, Qt::white, Label5,
                                      QStringLiteral("Label5"), QStringLiteral("A."), img_A,
                                      QStringLiteral("img_A"));
    Panel_B = frame_panels::makePanel(this, QStringLiteral("Panel_B"), 25, Qt::white, Label4,
                                      QStringLiteral("Label4"), QStringLiteral("B."), img_B,
                                      QStringLiteral("img_B"));
    Panel_C = frame_panels::makePanel(this, QStringLiteral("Panel_C"), 25, windowColour, Label3,
                                      QStringLiteral("Label3"), QStringLiteral("C."), img_C,
                                      QStringLiteral("img_C"));
    Panel_D = frame_panels::makePanel(this, QStringLiteral("Panel_D"), 25, windowColour, Label2,
                                      QStringLiteral("Label2"), QStringLiteral("D."), img_D,
                                      QStringLiteral("img_D"));
    for (QWidget *panel : {Panel_Test, Panel_A, Panel_B, Panel_C, Panel_D})
        panel->installEventFilter(this);
    Realign();
}

bool TFrame_Choice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && !m_aligning)
        Realign();
    return QWidget::eventFilter(watched, event);
}

void TFrame_Choice::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Realign();
}

void TFrame_Choice::Realign()
{
    m_aligning = true;
    frame_panels::stack(this, {Panel_Test, Panel_A, Panel_B, Panel_C, Panel_D});
    m_aligning = false;
}
