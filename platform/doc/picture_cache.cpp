// The two bounded caches of the document views, one of each per program.
#include "platform/doc/picture_cache.h"

#include <QCache>
#include <QCryptographicHash>

namespace platform {

namespace {

// Decoded pixels kept at the most, and recorded pictures (a recorded picture
// holds its text runs and its pictures' pixels).
constexpr qsizetype kDecodedBytes = 8 * 1024 * 1024;
constexpr qsizetype kRenderedBytes = 16 * 1024 * 1024;

QCache<QByteArray, QImage> &decoded()
{
    static QCache<QByteArray, QImage> cache(kDecodedBytes / 1024);
    return cache;
}

QCache<QByteArray, RenderedDocument> &rendered()
{
    static QCache<QByteArray, RenderedDocument> cache(kRenderedBytes / 1024);
    return cache;
}

qsizetype kilobytes(qsizetype bytes)
{
    return bytes / 1024 + 1;
}

} // namespace

QImage keptPicture(const QByteArray &bytes, const RtfLimits &limits)
{
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    if (const QImage *image = decoded().object(key)) {
        // Limits are checked again: a picture kept under wider ones may be
        // too large for this document.
        const bool fits = image->width() <= limits.maxPictureSide && image->height() <= limits.maxPictureSide
                          && qint64(image->width()) * image->height() <= limits.maxPicturePixels;
        return fits ? *image : QImage();
    }
    const QImage image = RtfReader::decodePicture(bytes, limits);
    if (!image.isNull())
        decoded().insert(key, new QImage(image), kilobytes(image.sizeInBytes()));
    return image;
}

std::optional<RenderedDocument> keptRendering(const QByteArray &key)
{
    if (const RenderedDocument *kept = rendered().object(key))
        return *kept;
    return std::nullopt;
}

void keepRendering(const QByteArray &key, const RenderedDocument &document)
{
    rendered().insert(key, new RenderedDocument(document), kilobytes(document.picture.size() + 256));
}

void clearKeptPictures()
{
    decoded().clear();
    rendered().clear();
}

} // namespace platform
