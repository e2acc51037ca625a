// The result lists' right and wrong pictures, drawn: a red cross and a green tick.
#include "written/verdict_images.h"

#include <QPainter>
#include <QPixmap>

// Draws two 16 x 16 transparent pixmaps with antialiased, round-capped 2.5-pixel pens: a red cross
// made of two diagonals, and a green tick drawn as a three-point polyline. Returns them as icons,
// cross first. Each painter sits in its own block, so its painting ends before the pixmap becomes
// an icon.
QList<QIcon> VerdictImages()
{
    QPixmap cross(16, 16);
    cross.fill(Qt::transparent);
    {
        QPainter painter(&cross);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(220, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    }
    QPixmap tick(16, 16);
    tick.fill(Qt::transparent);
    {
        QPainter painter(&tick);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 160, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF points[] = {{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}};
        painter.drawPolyline(points, 3);
    }
    return {QIcon(cross), QIcon(tick)};
}
