// The seek bar of the video player: a flat track with a thumb, from a minimum
// to a maximum. A press on the thumb drags it; a press elsewhere puts the thumb
// under the pointer and drags from there. The form hears the press and the
// release (mouseDown / mouseUp) and reads the position.
#pragma once

#include <QColor>
#include <QWidget>

class QMouseEvent;

namespace platform {

class TrackBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int ThumbWidth = 10;

    explicit TrackBar(QWidget *parent = nullptr);

    int minimum() const { return m_min; }
    void setMinimum(int value);
    int maximum() const { return m_max; }
    void setMaximum(int value);
    int position() const { return m_pos; }
    void setPosition(int value); // clamped to the range

    // The thumb's rectangle and the position a point of the track stands for.
    QRect thumbRect() const;
    int positionAt(int x) const;

signals:
    void mouseDown(QMouseEvent *event);
    void mouseUp(QMouseEvent *event);
    void positionChanged(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int trackLeft() const { return ThumbWidth / 2; }
    int trackWidth() const { return std::max(1, width() - ThumbWidth); }

    int m_min = 0;
    int m_max = 10;
    int m_pos = 0;
    bool m_dragging = false;
    int m_grab = 0; // pointer x minus thumb centre at the press
};

} // namespace platform
