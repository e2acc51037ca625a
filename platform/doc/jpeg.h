// Our one JPEG decoder (libjpeg), for the pictures inside stored documents.
// Refuses pictures larger than the limits before allocating their pixels. The
// decoding lives in a module of its own (oravik_jpeg, beside the program),
// loaded at the first picture, so that libjpeg is not loaded at start. The
// module exports (extern "C"):
//   void oravik_decode_jpeg(const QByteArray &data, int maxSide, qint64 maxPixels, QImage &image);
#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// A null image when the data is not a readable JPEG or exceeds maxSide pixels
// on a side or maxPixels in all. A truncated stream gives what was decoded.
// Also null when the module cannot be loaded.
QImage decodeJpeg(const QByteArray &data, int maxSide = 8192, qint64 maxPixels = 16 * 1024 * 1024);

using DecodeJpegFunction = void (*)(const QByteArray &data, int maxSide, qint64 maxPixels, QImage &image);

} // namespace platform
