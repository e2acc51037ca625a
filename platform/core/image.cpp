#include "platform/core/image.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QBitmap>
#include <QtEndian>
#include <QPainter>

#include <sys/stat.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// The bitmaps read so far, by file and the state of the file when read.
QCache<QByteArray, QPixmap> &keptBitmaps()
{
    static QCache<QByteArray, QPixmap> cache(16 * 1024); // kilobytes
    return cache;
}

// The file as it is now: a file written anew (or another file in its place)
// gives another key. Empty when the file cannot be looked at.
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

quint32 le32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

#if defined(__x86_64__) || defined(__i386__)
// Pixels of a 24-bit row to 32-bit colours, four at a time with one byte
// shuffle; returns how many it did. Sixteen bytes are read for every four
// pixels' twelve, so the row's last pixels are left to the caller.
__attribute__((target("ssse3"))) qint64 bgrRowSsse3(const uchar *in, QRgb *out, qint64 width)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    qint64 x = 0;
    for (; x + 6 <= width; x += 4, in += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_or_si128(_mm_shuffle_epi8(pixels, spread), opaque));
    }
    return x;
}
const bool hasSsse3 = __builtin_cpu_supports("ssse3");
#else
qint64 bgrRowSsse3(const uchar *, QRgb *, qint64) { return 0; }
const bool hasSsse3 = false;
#endif

// The skins' own kind of bitmap, read in one pass: an uncompressed Windows
// bitmap of 24 or 32 bits per pixel (the general reader takes several times
// as long for the 800 by 600 background). Null for anything else, which the
// general reader then reads.
QImage readPlainBitmap(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 54)
        return {};
    // Mapped rather than read: no copy of the file to make.
    const uchar *d = file.map(0, file.size());
    if (!d)
        return {};
    const qint64 size = file.size();
    if (d[0] != 'B' || d[1] != 'M' || le32(d + 14) < 40)
        return {};
    const qint64 offset = le32(d + 10);
    const qint64 width = qint32(le32(d + 18));
    const qint64 signedHeight = qint32(le32(d + 22));
    const int planes = d[26] | d[27] << 8;
    const int bits = d[28] | d[29] << 8;
    const quint32 compression = le32(d + 30);
    const qint64 height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (planes != 1 || (bits != 24 && bits != 32) || compression != 0 || width <= 0 || height <= 0
        || width > 16384 || height > 16384)
        return {};
    const qint64 stride = (width * bits / 8 + 3) / 4 * 4;
    if (offset < 54 || offset + stride * height > size)
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (qint64 y = 0; y < height; ++y) {
        // Rows are stored bottom up unless the height is negative.
        const uchar *in = d + offset + stride * (signedHeight < 0 ? y : height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        qint64 x = 0;
        if (bits == 24) {
            if (hasSsse3) {
                x = bgrRowSsse3(in, out, width);
                in += 3 * x;
            }
            // Four pixels are twelve bytes, three little-endian words:
            // b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3.
            for (; x + 4 <= width; x += 4, in += 12) {
                const quint32 w0 = qFromLittleEndian<quint32>(in);
                const quint32 w1 = qFromLittleEndian<quint32>(in + 4);
                const quint32 w2 = qFromLittleEndian<quint32>(in + 8);
                out[x] = 0xff000000u | (w0 & 0x00ffffffu);
                out[x + 1] = 0xff000000u | w0 >> 24 | (w1 & 0xffffu) << 8;
                out[x + 2] = 0xff000000u | w1 >> 16 | (w2 & 0xffu) << 16;
                out[x + 3] = 0xff000000u | w2 >> 8;
            }
            for (; x < width; ++x, in += 3)
                out[x] = qRgb(in[2], in[1], in[0]);
        } else {
            for (; x < width; ++x, in += 4)
                out[x] = 0xff000000u | (qFromLittleEndian<quint32>(in) & 0x00ffffffu);
        }
    }
    return image;
}

QImage readImage(const QString &path, QString *error)
{
    // First as the format its name gives, without asking every image plugin
    // (that loads them all); then by its content.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "bmp") {
        QImage image = readPlainBitmap(path);
        if (!image.isNull())
            return image;
    }
    if (!format.isEmpty()) {
        QImageReader byName(path, format);
        byName.setAutoDetectImageFormat(false);
        const QImage image = byName.read();
        if (!image.isNull())
            return image;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

} // namespace

Image::Image(QWidget *parent) : QWidget(parent) {}

QPixmap Image::readBitmap(const QString &windowsPath)
{
    const QString path = nativePath(windowsPath);
    if (!QFileInfo::exists(path))
        raiseFileError(QStringLiteral("找不到图片文件%1。"), path);
    const QByteArray state = fileState(path);
    if (const QPixmap *kept = state.isEmpty() ? nullptr : keptBitmaps().object(state))
        return *kept;
    QString error;
    QImage image = readImage(path, &error);
    if (image.isNull())
        raiseFileError(QStringLiteral("无法读取图片文件%1。"), path, error);
    const qsizetype kilobytes = image.sizeInBytes() / 1024 + 1;
    // The pixmap takes the decoded pixels over instead of copying them.
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    if (!state.isEmpty())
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
