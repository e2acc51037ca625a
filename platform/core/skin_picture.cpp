// The skins' pictures read from their files, their own kind of bitmap in one pass.
#include "platform/core/skin_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <QtEndian>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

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

} // namespace

QImage decodePlainBitmap(const uchar *d, qint64 size)
{
    if (size < 54 || d[0] != 'B' || d[1] != 'M' || le32(d + 14) < 40)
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
    // Pixels that start inside the headers are another reader's to make sense of.
    if (offset < 14 + qint64(le32(d + 14)) || offset + stride * height > size)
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

namespace {

// Mapped rather than read: no copy of the file to make.
QImage readPlainBitmap(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 54)
        return {};
    const uchar *d = file.map(0, file.size());
    return d ? decodePlainBitmap(d, file.size()) : QImage();
}

} // namespace

QImage readSkinPicture(const QString &path, QString *error)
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

} // namespace platform
