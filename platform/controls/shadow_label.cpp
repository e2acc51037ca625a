// The shadowed label: the text in the shadow colour at an offset, then the text
// itself, both with the label's alignment and without a background.
#include "platform/controls/shadow_label.h"

#include <QPainter>
#include <QStyle>

namespace platform {

ShadowLabel::ShadowLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void ShadowLabel::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void ShadowLabel::setShadowSize(int pixels)
{
    m_shadowSize = qMax(0, pixels);
    updateGeometry();
    update();
}

QSize ShadowLabel::sizeHint() const
{
    return QLabel::sizeHint() + QSize(m_shadowSize, m_shadowSize);
}

QSize ShadowLabel::minimumSizeHint() const
{
    return QLabel::minimumSizeHint() + QSize(m_shadowSize, m_shadowSize);
}

void ShadowLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect().adjusted(0, 0, -m_shadowSize, -m_shadowSize);
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    if (m_shadowSize > 0) {
        painter.setPen(m_shadowColor);
        painter.drawText(area.translated(m_shadowSize, m_shadowSize), flags, text());
    }
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, flags, text());
}

} // namespace platform
