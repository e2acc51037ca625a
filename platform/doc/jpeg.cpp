// The JPEG decoder of the oravik_jpeg module, loaded at the first picture.
#include "platform/doc/jpeg.h"

#include "platform/core/modules.h"

namespace platform {

QImage decodeJpeg(const QByteArray &data, int maxSide, qint64 maxPixels)
{
    static const auto decode =
        reinterpret_cast<DecodeJpegFunction>(moduleFunction(QStringLiteral("oravik_jpeg"), "oravik_decode_jpeg"));
    QImage image;
    if (decode)
        decode(data, maxSide, maxPixels, image);
    return image;
}

} // namespace platform
