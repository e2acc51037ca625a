// The skins' pictures read from their files. Their own kind of bitmap, an
// uncompressed Windows bitmap of 24 or 32 bits per pixel, is read in one pass
// (the general reader takes several times as long for the 800 by 600
// background); anything else by Qt's readers. Widget-free; the image control
// keeps what it read (image.h).
#pragma once

#include <QImage>
#include <QString>

namespace platform {

// The bitmap file's size bytes at data as an image; null for anything but
// such a bitmap whole (a file cut short, another kind of bitmap), which the
// general reader then reads.
QImage decodePlainBitmap(const uchar *data, qint64 size);

// The picture in the file at path (native), as the format its name gives and
// then by its content; null, with the reader's words in error, when neither
// reads it. The caller makes sure it is a regular file.
QImage readSkinPicture(const QString &path, QString *error);

} // namespace platform
