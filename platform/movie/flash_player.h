// The movie control of the video player: plays one of our Flash movies in a
// widget, the current frame painted scaled to the control. Frames are numbered
// from 0; a timer at the movie's frame rate moves them on while playing, and
// after the last frame the movie goes on from its first, as such movies loop.
// Painting a frame and scaling it into the control spend the movie's painting
// budget (swf::MaxPaintPixelsPerSecond): where the control is too large for
// every frame, fewer are shown and the movie keeps its speed.
#pragma once

#include "platform/movie/swf.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace platform {

class FlashPlayer : public QWidget {
    Q_OBJECT
public:
    // 0 keeps the movie's proportions inside the control (bars around it),
    // 1 fills the control keeping proportions (cut at the edges), 2 stretches
    // the movie to the control, 3 shows it at its own size, centred.
    enum ScaleModes { ShowAll = 0, NoBorder = 1, ExactFit = 2, NoScale = 3 };

    explicit FlashPlayer(QWidget *parent = nullptr);

    // The movie file, in Windows form. Setting it loads the movie and shows
    // its first frame, halted; a file that cannot be read gives an empty movie
    // (no frames) and the control says so in its area.
    QString Movie() const { return m_movieFile; }
    void setMovie(const QString &windowsPath);

    int FrameNum() const { return m_frame; }
    void setFrameNum(int frame); // clamped to the movie's frames
    bool Playing() const { return m_timer.isActive(); }
    int ScaleMode() const { return m_scaleMode; }
    void setScaleMode(int mode);
    int TotalFrames() const { return m_movie.frameCount(); }

    void Play();
    void Stop();
    void Rewind();

    const swf::Movie &movie() const { return m_movie; }
    QString loadError() const { return m_movie.error(); }
    // Where the frame is painted in the control.
    QRectF frameRect() const;

signals:
    void frameChanged(int frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void advance();
    void showFrame(int frame);
    void pace();

    QString m_movieFile;
    swf::Movie m_movie;
    QImage m_image;
    int m_frame = 0;
    int m_scaleMode = ShowAll;
    QTimer m_timer;
    QElapsedTimer m_sinceShown; // while playing
    double m_due = 0;           // frames due at the movie's rate, not yet shown
};

} // namespace platform
