// The image control: skin bitmaps read once while their file is unchanged,
// pictures and bitmaps painted at the top-left corner, and its mouse events.
#include "platform/core/image.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/skin_picture.h"

#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QBitmap>
#include <QPainter>

#include <sys/stat.h>

namespace platform {

namespace {

// The bitmaps read so far, by file and the state of the file when read.
QCache<QByteArray, QPixmap> &keptBitmaps()
{
    static QCache<QByteArray, QPixmap> cache(16 * 1024); // kilobytes
    return cache;
}

// The file as it is now: a file written anew (or another file in its place)
// gives another key. Empty when it is no regular file or cannot be looked at.
QByteArray fileState(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return native + '|' + QByteArray::number(quint64(st.st_dev)) + '|' + QByteArray::number(quint64(st.st_ino))
           + '|' + QByteArray::number(qint64(st.st_size)) + '|' + QByteArray::number(qint64(st.st_mtim.tv_sec))
           + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + '|' + QByteArray::number(qint64(st.st_ctim.tv_sec))
           + '.' + QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

} // namespace

Image::Image(QWidget *parent) : QWidget(parent) {}

QPixmap Image::readBitmap(const QString &windowsPath)
{
    const QString path = nativePath(windowsPath);
    if (!QFileInfo::exists(path))
        raiseFileError(QStringLiteral("找不到图片文件%1。"), path);
    const QByteArray state = fileState(path);
    // A pipe or a device in its place would wait for a writer, or never end.
    if (state.isEmpty())
        raiseFileError(QStringLiteral("无法读取图片文件%1：这不是一个普通文件。"), path);
    if (const QPixmap *kept = keptBitmaps().object(state))
        return *kept;
    QString error;
    QImage image = readSkinPicture(path, &error);
    if (image.isNull())
        raiseFileError(QStringLiteral("无法读取图片文件%1。"), path, error);
    const qsizetype kilobytes = image.sizeInBytes() / 1024 + 1;
    // The pixmap takes the decoded pixels over instead of copying them.
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    keptBitmaps().insert(state, new QPixmap(pixmap), kilobytes);
    return pixmap;
}

QPixmap Image::carriedBitmap(const QString &windowsPath)
{
    try {
        return readBitmap(windowsPath);
    } catch (const Error &) {
        return QPixmap();
    }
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
