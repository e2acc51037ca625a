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
    m_timer.setInterval(std::max(1, int(std::lround(1000.0 / m_movie.frameRate()))));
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
    if (TotalFrames() > 0)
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
    showFrame(m_frame + 1 >= TotalFrames() ? 0 : m_frame + 1);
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
