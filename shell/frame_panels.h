// What the two question frames share: panels aligned to the top of their frame,
// each holding a 30-pixel label at its left and a picture filling the rest.
#pragma once

#include "platform/core/image.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QWidget>

namespace frame_panels {

// A panel of the given design height and colour, disabled (it takes no input),
// with its label (text right-justified at the top) and its picture.
QWidget *makePanel(QWidget *frame, const QString &name, int height, const QColor &colour,
                   QLabel *&label, const QString &labelName, const QString &caption,
                   platform::Image *&image, const QString &imageName);

// Stacks the panels from the frame's top, each as wide as the frame, and fits
// each panel's label and picture to the panel's height.
void stack(QWidget *frame, const QList<QWidget *> &panels);

} // namespace frame_panels
