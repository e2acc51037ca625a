// What the two question frames share: a white frame in 宋体 14 whose panels are
// aligned to its top, each holding a 30-pixel label at its left and a picture
// filling the rest. Changing a panel's height restacks the panels below it.
#pragma once

#include "platform/core/image.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QWidget>

class TPanelFrame : public QWidget {
    Q_OBJECT
public:
    // A frame of its designed size; the panels come with addPanel.
    TPanelFrame(QWidget *parent, const QSize &designed);

protected:
    // Adds a panel of the given design height and colour below the ones before
    // it, disabled (it takes no input), with its label (text right-justified at
    // the top) and its picture.
    QWidget *addPanel(const QString &name, int height, const QColor &colour, QLabel *&label,
                      const QString &labelName, const QString &caption, platform::Image *&image,
                      const QString &imageName);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Stacks the panels from the frame's top, each as wide as the frame, and
    // fits each panel's label and picture to the panel's height.
    void Realign();

    QList<QWidget *> m_panels;
    bool m_aligning = false;
};
