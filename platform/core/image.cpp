#include "platform/core/image.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QBitmap>
#include <QPainter>

namespace platform {

Image::Image(QWidget *parent) : QWidget(parent) {}

QPixmap Image::readBitmap(const QString &windowsPath)
{
    const QString path = nativePath(windowsPath);
    if (!QFileInfo::exists(path))
        raiseFileError(QStringLiteral("找不到图片文件%1。"), path);
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        raiseFileError(QStringLiteral("无法读取图片文件%1。"), path, reader.errorString());
    return QPixmap::fromImage(image);
}

void Image::loadFromFile(const QString &windowsPath) { setPixmap(readBitmap(windowsPath)); }

void Image::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    m_picture = QPicture();
    m_kind = pixmap.isNull() ? Kind::None : Kind::Bitmap;
    applyAutoSize();
    update();
}

void Image::setPicture(const QPicture &picture)
{
    m_picture = picture;
    m_picture.detach();
    m_pixmap = QPixmap();
    m_kind = Kind::Picture;
    applyAutoSize();
    update();
}

void Image::clear()
{
    m_pixmap = QPixmap();
    m_picture = QPicture();
    m_kind = Kind::None;
    update();
}

QSize Image::graphicSize() const
{
    switch (m_kind) {
    case Kind::Bitmap: return m_pixmap.size();
    case Kind::Picture: return m_picture.boundingRect().size();
    case Kind::None: break;
    }
    return QSize();
}

QPixmap &Image::canvas()
{
    if (m_kind != Kind::Bitmap) {
        QPixmap bitmap(qMax(1, width()), qMax(1, height()));
        bitmap.fill(Qt::white);
        m_pixmap = bitmap;
        m_picture = QPicture();
        m_kind = Kind::Bitmap;
    }
    return m_pixmap;
}

void Image::setAutoSize(bool on)
{
    m_autoSize = on;
    applyAutoSize();
}

QPixmap Image::seeThroughBottomLeft(const QPixmap &bitmap)
{
    if (bitmap.isNull() || bitmap.hasAlpha())
        return bitmap;
    const QImage image = bitmap.toImage();
    const QColor key = image.pixelColor(0, image.height() - 1);
    QPixmap masked = bitmap;
    masked.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
    return masked;
}

void Image::setTransparent(bool on)
{
    m_transparent = on;
    update();
}

void Image::applyAutoSize()
{
    if (m_autoSize && m_kind != Kind::None)
        resize(graphicSize());
}

void Image::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    switch (m_kind) {
    case Kind::Bitmap:
        if (m_transparent) {
            painter.drawPixmap(0, 0, seeThroughBottomLeft(m_pixmap));
        } else {
            painter.drawPixmap(0, 0, m_pixmap);
        }
        break;
    case Kind::Picture: painter.drawPicture(0, 0, m_picture); break;
    case Kind::None: break;
    }
}

void Image::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    emit mousePressed(event);
}

void Image::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    emit mouseReleased(event);
    if (click)
        emit clicked();
}

void Image::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressed = true;
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void Image::mouseMoveEvent(QMouseEvent *event) { emit mouseMoved(event); }

} // namespace platform
