#include "platform/doc/page_pictures.h"

namespace platform {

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

} // namespace platform
