// The movie control: loads a movie through the reader, keeps the current frame
// painted once, and scales it into its area on every paint.
#include "platform/movie/flash_player.h"

#include "platform/core/paths.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

FlashPlayer::FlashPlayer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    connect(&m_timer, &QTimer::timeout, this, &FlashPlayer::advance);
}

void FlashPlayer::setMovie(const QString &windowsPath)
{
    m_timer.stop();
    m_movieFile = windowsPath;
    m_movie = swf::readMovieFile(nativePath(windowsPath));
    pace();
    m_frame = 0;
    showFrame(0);
}

void FlashPlayer::setFrameNum(int frame)
{
    showFrame(std::clamp(frame, 0, std::max(0, TotalFrames() - 1)));
}

void FlashPlayer::setScaleMode(int mode)
{
    m_scaleMode = std::clamp(mode, 0, 3);
    update();
}

void FlashPlayer::Play()
{
    if (TotalFrames() <= 0)
        return;
    m_sinceShown.start();
    m_due = 0;
    m_timer.start();
}

void FlashPlayer::Stop()
{
    m_timer.stop();
}

void FlashPlayer::Rewind()
{
    showFrame(0);
}

void FlashPlayer::advance()
{
    // The frames due at the movie's rate since the last one shown: those
    // between are passed over when the control shows fewer a second.
    // More than a whole loop due (the program was held up) plays on from here.
    const double due = std::min(m_due + double(m_sinceShown.restart()) * m_movie.frameRate() / 1000.0,
                                double(TotalFrames()));
    const int steps = std::max(1, int(due));
    m_due = std::max(0.0, due - steps);
    showFrame(int((qint64(m_frame) + steps) % TotalFrames()));
}

// A frame shown costs its painting, the movie's dearest as the reader counted
// it, and its scaling into the control, which grows with the control however
// small the movie: together at most the painting budget a second.
void FlashPlayer::pace()
{
    const qreal ratio = devicePixelRatioF();
    const qint64 scaling = qint64(std::ceil(width() * ratio)) * qint64(std::ceil(height() * ratio));
    const qint64 frame = std::max<qint64>(1, m_movie.maxFramePaint() + scaling);
    const double shown = std::min(m_movie.frameRate(), double(swf::MaxPaintPixelsPerSecond) / double(frame));
    m_timer.setInterval(std::max(1, int(std::lround(1000.0 / shown))));
}

void FlashPlayer::resizeEvent(QResizeEvent *event)
{
    pace();
    QWidget::resizeEvent(event);
}

void FlashPlayer::showFrame(int frame)
{
    m_frame = frame;
    m_image = m_movie.frameCount() > 0 ? m_movie.render(frame) : QImage();
    update();
    emit frameChanged(m_frame);
}

QRectF FlashPlayer::frameRect() const
{
    const QSizeF area = size();
    const QSizeF movie = m_image.isNull() ? area : QSizeF(m_image.size());
    if (movie.isEmpty() || area.isEmpty())
        return QRectF(QPointF(0, 0), area);
    switch (m_scaleMode) {
    case ExactFit:
        return QRectF(QPointF(0, 0), area);
    case NoScale:
        return QRectF(QPointF((area.width() - movie.width()) / 2, (area.height() - movie.height()) / 2), movie);
    default: {
        const QSizeF scaled = movie.scaled(area, m_scaleMode == NoBorder ? Qt::KeepAspectRatioByExpanding
                                                                          : Qt::KeepAspectRatio);
        return QRectF(QPointF((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2), scaled);
    }
    }
}

void FlashPlayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_image.isNull()) {
        if (!m_movieFile.isEmpty()) {
            p.setPen(Qt::white);
            // The sentence only: the file's name tells the student what is missing.
            p.drawText(rect().adjusted(20, 0, -20, 0), Qt::AlignCenter | Qt::TextWordWrap,
                       loadError().section(QLatin1Char('\n'), 0, 0));
        }
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(frameRect(), m_image);
}

} // namespace platform
