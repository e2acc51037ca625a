// A transparent label that paints its text twice: first in the shadow colour,
// moved by the shadow size to the lower right, then in its own colour on top.
#pragma once

#include <QColor>
#include <QLabel>

namespace platform {

class ShadowLabel : public QLabel {
    Q_OBJECT
public:
    explicit ShadowLabel(const QString &text = QString(), QWidget *parent = nullptr);

    void setShadowColor(const QColor &color);
    void setShadowSize(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shadowColor = Qt::gray;
    int m_shadowSize = 1;
};

} // namespace platform
