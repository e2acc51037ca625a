// Pictures answered to pages and documents: the see-through pixel, the cost of
// a picture read from its header, and the budget the pictures spend.
#include "platform/doc/page_pictures.h"

#include <QBuffer>
#include <QImageReader>

namespace platform {

namespace {

// Start of frame markers, every coding process: C0 to CF but the table
// definitions C4, C8 (reserved) and CC.
bool isFrameMarker(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: restarts, SOI, TEM; and 0x00,
// a stuffed 0xFF inside a scan's coded data.
bool standsAlone(uchar marker)
{
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// As libjpeg reads the stream: a segment is skipped by its length, and bytes
// outside segments (a scan's coded data, or garbage) are passed over up to the
// next 0xFF; fill bytes 0xFF may precede a marker. Ends at EOI or at the end.
PictureCost jpegCost(const QByteArray &bytes)
{
    PictureCost cost;
    cost.format = "jpeg";
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool framed = false;
    qsizetype i = 2; // past SOI
    while (i < n) {
        if (d[i] != 0xFF) {
            ++i;
            continue;
        }
        while (i < n && d[i] == 0xFF)
            ++i;
        if (i >= n)
            break;
        const uchar marker = d[i++];
        if (standsAlone(marker))
            continue;
        if (marker == 0xD9 || i + 2 > n) // EOI
            break;
        const qsizetype length = qsizetype(d[i]) << 8 | d[i + 1];
        if (length < 2)
            break;
        if (isFrameMarker(marker) && !framed) {
            // Length, precision, height, width.
            if (length < 7 || i + 7 > n)
                break;
            cost.size = QSize(d[i + 5] << 8 | d[i + 6], d[i + 3] << 8 | d[i + 4]);
            framed = true;
        }
        if (marker == 0xDA)
            ++cost.scans;
        i += length;
    }
    if (!framed || cost.size.isEmpty())
        cost.size = QSize();
    return cost;
}

} // namespace

QImage missingPicture()
{
    static const QImage placeholder = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return placeholder;
}

QVariant pictureResource(const QImage &image)
{
    return image.isNull() ? missingPicture() : image;
}

PictureCost pictureCost(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8"))
        return jpegCost(bytes);
    PictureCost cost;
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        cost.format = "png";
    else if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        cost.format = "gif";
    else if (bytes.startsWith("BM"))
        cost.format = "bmp";
    else
        return cost;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, cost.format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty())
        cost.size = size;
    return cost;
}

PictureBudget::Verdict PictureBudget::admit(const PictureCost &cost)
{
    if (cost.format.isEmpty() || !cost.size.isValid())
        return Unreadable;
    if (cost.size.width() > m_limits.maxSide || cost.size.height() > m_limits.maxSide
        || cost.pixels() > m_limits.maxPicturePixels || cost.scans > MaxJpegScans)
        return TooLarge;
    if (m_pixels + cost.pixels() > m_limits.maxTotalPixels || m_work + cost.work() > m_limits.maxTotalWork) {
        m_exhausted = true;
        return OverBudget;
    }
    m_pixels += cost.pixels();
    m_work += cost.work();
    return Admitted;
}

QImage PictureBudget::decode(const QByteArray &bytes)
{
    const PictureCost cost = pictureCost(bytes);
    if (admit(cost) != Admitted)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, cost.format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(int(qMin<qint64>(cost.pixels() * 4 / (1 << 20) + 1, 1024)));
    QImage image;
    if (!reader.read(&image) || image.width() > m_limits.maxSide || image.height() > m_limits.maxSide
        || qint64(image.width()) * image.height() > m_limits.maxPicturePixels)
        return {};
    return image;
}

} // namespace platform
