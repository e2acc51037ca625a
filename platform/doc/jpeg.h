// Our one JPEG decoder (libjpeg), for the pictures inside stored documents.
// Refuses pictures larger than the limits before allocating their pixels.
#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// A null image when the data is not a readable JPEG or exceeds maxSide pixels
// on a side or maxPixels in all. A truncated stream gives what was decoded.
QImage decodeJpeg(const QByteArray &data, int maxSide = 8192, qint64 maxPixels = 16 * 1024 * 1024);

} // namespace platform
