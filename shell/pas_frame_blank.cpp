// The fill-in question frame: one top-aligned panel.
#include "shell/pas_frame_blank.h"

#include "shell/frame_panels.h"

#include <QEvent>
#include <QFont>
#include <QPalette>

TFrame_Blank::TFrame_Blank(QWidget *parent) : QWidget(parent)
{
    resize(449, 67);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    setFont(font);

    Panel_Test = frame_panels::makePanel(this, QStringLiteral("Panel_Test"), 57, Qt::white, lbl_test,
                                         QStringLiteral("lbl_test"), QStringLiteral("10."), img_Blank,
                                         QStringLiteral("img_Blank"));
    Panel_Test->installEventFilter(this);
    Realign();
}

bool TFrame_Blank::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && !m_aligning)
        Realign();
    return QWidget::eventFilter(watched, event);
}

void TFrame_Blank::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Realign();
}

void TFrame_Blank::Realign()
{
    m_aligning = true;
    frame_panels::stack(this, {Panel_Test});
    m_aligning = false;
}
