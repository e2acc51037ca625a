// The video player's seek bar: painting, range and the thumb's drag.
#include "platform/controls/track_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {

const QColor kThumbColor(0xA6, 0xCA, 0xF0); // the toolkit's sky blue

} // namespace

TrackBar::TrackBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
}

void TrackBar::setMinimum(int value)
{
    m_min = value;
    // A minimum set above the maximum raises the maximum with it; the position is then clamped
    // into the new range.
    m_max = std::max(m_max, m_min);
    setPosition(m_pos);
    update();
}

void TrackBar::setMaximum(int value)
{
    // A maximum below the minimum becomes the minimum, so the span is never negative.
    m_max = std::max(value, m_min);
    setPosition(m_pos);
    update();
}

void TrackBar::setPosition(int value)
{
    const int clamped = std::clamp(value, m_min, m_max);
    // No signal is emitted when the clamped value is unchanged, also when a range change leaves
    // the position where it was.
    if (clamped == m_pos)
        return;
    m_pos = clamped;
    update();
    emit positionChanged(m_pos);
}

QRect TrackBar::thumbRect() const
{
    const int span = m_max - m_min;
    // For width 110 the track is 100 pixels wide, starting at x 5. With range 0–10 and position 3,
    // the centre is 5 + 30 = 35 and the thumb spans x 30–39. The 64-bit product keeps wide ranges
    // from overflowing.
    const int centre = trackLeft() + (span == 0 ? 0 : int(qint64(m_pos - m_min) * trackWidth() / span));
    return QRect(centre - ThumbWidth / 2, 2, ThumbWidth, std::max(4, height() - 4));
}

int TrackBar::positionAt(int x) const
{
    const int span = m_max - m_min;
    // x is clamped to the track, so points left or right of it give the minimum or the maximum; in
    // the example above, x 37 gives offset 32 and (320 + 50) / 100 = 3.
    const int offset = std::clamp(x - trackLeft(), 0, trackWidth());
    // Rounded to the nearest position.
    return m_min + int((qint64(offset) * span + trackWidth() / 2) / trackWidth());
}

void TrackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int mid = height() / 2;
    p.fillRect(QRect(trackLeft(), mid - 2, trackWidth(), 4), QColor(60, 70, 90));
    // The part of the track left of the thumb's centre is drawn in the lighter colour.
    p.fillRect(QRect(trackLeft(), mid - 2, thumbRect().center().x() - trackLeft(), 4), QColor(120, 170, 230));
    p.setPen(kThumbColor.darker(140));
    p.setBrush(kThumbColor);
    p.drawRoundedRect(QRectF(thumbRect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void TrackBar::mousePressEvent(QMouseEvent *event)
{
    // mouseDown is emitted for any button, before the position may change.
    emit mouseDown(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->position().toPoint().x();
    const QRect thumb = thumbRect();
    if (x < thumb.left() || x > thumb.right())
        setPosition(positionAt(x));
    // The grab is measured after any jump, so a drag keeps the pointer's offset from the thumb
    // centre: near zero after a jump, or the press offset when the press was on the thumb.
    m_grab = x - thumbRect().center().x();
    m_dragging = true;
}

void TrackBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        setPosition(positionAt(event->position().toPoint().x() - m_grab));
}

void TrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A release of any button ends the drag.
    m_dragging = false;
    emit mouseUp(event);
}

} // namespace platform
