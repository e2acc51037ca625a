// Pictures far costlier to decode than their size says, made small by the
// tests of every reader that takes pictures from a file handed to the
// programs (documents, help pages, the help file's pages, movies).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QSize>

namespace testing_support {

inline QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

inline QImage filledPicture(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// A progressive JPEG of one grey, its last scan repeated until it holds `scans`
// scans: a few kilobytes, and every scan a pass over the whole picture.
inline QByteArray manyScanJpeg(QSize size, int scans, int grey = 90)
{
    const QByteArray jpeg = encoded(filledPicture(size, QColor(grey, grey, grey), QImage::Format_Grayscale8), "jpeg", true);
    const QByteArray scan("\xFF\xDA", 2), end("\xFF\xD9", 2);
    const qsizetype last = jpeg.lastIndexOf(scan), eoi = jpeg.lastIndexOf(end);
    const int more = scans - int(jpeg.count(scan));
    return jpeg.left(eoi) + jpeg.mid(last, eoi - last).repeated(qMax(0, more)) + end;
}

// A PNG of one colour: a few kilobytes whatever its size.
inline QByteArray plainPng(QSize size, QColor colour = Qt::blue)
{
    return encoded(filledPicture(size, colour), "png");
}

} // namespace testing_support
