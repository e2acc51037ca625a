// Building and stacking the question frames' panels.
#include "shell/frame_panels.h"

#include <QFont>
#include <QPalette>

namespace frame_panels {

QWidget *makePanel(QWidget *frame, const QString &name, int height, const QColor &colour,
                   QLabel *&label, const QString &labelName, const QString &caption,
                   platform::Image *&image, const QString &imageName)
{
    auto *panel = new QWidget(frame);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Disabled, QPalette::Window, colour);
    // A disabled panel still shows its captions in black, not greyed out.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    panel->setPalette(palette);
    panel->resize(frame->width(), height);

    label = new QLabel(caption, panel);
    label->setObjectName(labelName);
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
    image->setGeometry(30, 0, qMax(0, frame->width() - 30), height);

    panel->setEnabled(false);
    return panel;
}

void stack(QWidget *frame, const QList<QWidget *> &panels)
{
    int top = 0;
    for (QWidget *panel : panels) {
        panel->setGeometry(0, top, frame->width(), panel->height());
        for (QObject *child : panel->children()) {
            if (auto *label = qobject_cast<QLabel *>(child))
                label->setGeometry(0, 0, 30, panel->height());
            else if (auto *image = qobject_cast<platform::Image *>(child))
                image->setGeometry(30, 0, qMax(0, panel->width() - 30), panel->height());
        }
        top += panel->height();
    }
}

} // namespace frame_panels
