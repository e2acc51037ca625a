// Building and stacking the question frames' panels.
#include "shell/frame_panels.h"

#include "shell/form_parts.h"

#include <QEvent>
#include <QFont>
#include <QPalette>

// The frame's 宋体 14 font is inherited by each panel's label.
TPanelFrame::TPanelFrame(QWidget *parent, const QSize &designed) : QWidget(parent)
{
    resize(designed);
    setBackground(this, Qt::white);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    setFont(font);
}

QWidget *TPanelFrame::addPanel(const QString &name, int height, const QColor &colour, QLabel *&label,
                               const QString &labelName, const QString &caption, platform::Image *&image,
                               const QString &imageName)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Disabled, QPalette::Window, colour);
    // A disabled panel still shows its captions in black, not greyed out.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    // The Text role is blackened as well, for any child that draws in that role while the panel is
    // disabled.
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    panel->setPalette(palette);
    panel->resize(width(), height);

    // The label and image are out-parameters: the caller's pointers are set here, so the caller's
    // fields are filled when addPanel returns.
    label = new QLabel(panel);
    label->setObjectName(labelName);
    // The question's number comes from the bank: shown as written, never read
    // as HTML (nested tables in it would freeze the layout).
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setAutoFillBackground(true);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::Window, Qt::white);
    labelPalette.setColor(QPalette::Disabled, QPalette::Window, Qt::white);
    labelPalette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    label->setPalette(labelPalette);
    label->setGeometry(0, 0, 30, height);

    image = new platform::Image(panel);
    image->setObjectName(imageName);
    // For a 600-wide frame the picture spans x 30 to 600, 570 wide; on a frame narrower than 30,
    // qMax keeps the width at 0.
    image->setGeometry(30, 0, qMax(0, width() - 30), height);

    // The panel is disabled so it takes no input, and the disabled palette set above keeps it
    // looking the same as an enabled one.
    panel->setEnabled(false);
    m_panels.append(panel);
    // Watching the panel lets a change to its height restack every panel below it.
    panel->installEventFilter(this);
    // Realign places the new panel below the earlier ones: with heights 40 and 60 already stacked,
    // a third panel starts at 100.
    Realign();
    return panel;
}

bool TPanelFrame::eventFilter(QObject *watched, QEvent *event)
{
    // m_aligning skips the resize events that Realign's own setGeometry calls send, so Realign
    // never re-enters itself.
    if (event->type() == QEvent::Resize && !m_aligning)
        Realign();
    return QWidget::eventFilter(watched, event);
}

void TPanelFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A frame resize changes the width every panel must take, so the panels are laid out again.
    Realign();
}

void TPanelFrame::Realign()
{
    m_aligning = true;
    int top = 0;
    for (QWidget *panel : m_panels) {
        panel->setGeometry(0, top, width(), panel->height());
        // Only QLabel and platform::Image children are fitted, and any other child keeps its
        // geometry.
        for (QObject *child : panel->children()) {
            if (auto *label = qobject_cast<QLabel *>(child))
                label->setGeometry(0, 0, 30, panel->height());
            else if (auto *image = qobject_cast<platform::Image *>(child))
                image->setGeometry(30, 0, qMax(0, panel->width() - 30), panel->height());
        }
        // top accumulates the panel heights, giving each panel's y.
        top += panel->height();
    }
    m_aligning = false;
}
