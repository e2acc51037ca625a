// The one rendering routine of both programs' document pictures.

#include "platform/doc/render.h"

#include "platform/core/error.h"
#include "platform/core/image.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/picture_cache.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPicture>

namespace platform {

int renderRichView(DBRichView *view, Image *image)
{
    // A document rendered before at this width with this look is drawn from
    // its kept picture: nothing to read into the view, lay out or record.
    const QByteArray key = view->renderingKey();
    std::optional<RenderedDocument> kept = keptRendering(key);

    // Painting draws relative to the scroll position: start at the
    // document's top-left corner, with nothing marked.
    view->setHScrollPos(0);
    view->setVScrollPos(0);
    view->deselect();
    view->invalidate();

    if (!kept) {
        // The view's own layout, margins included.
        const int w = view->documentWidth();
        const int h = view->documentHeight();

        // The picture, sized exactly; the strips right and below stay unpainted.
        QPicture picture;
        const QRect bounds(0, 0, w + 10, h + 10);
        picture.setBoundingRect(bounds);
        {
            // The window colour behind the document only.
            QPainter canvas(&picture);
            if (!canvas.isActive())
                platform::raise(QStringLiteral("无法绘制题目的图片：内存不足。"));
            canvas.fillRect(QRect(0, 0, w, h), QGuiApplication::palette().color(QPalette::Base));
            // The document 3 pixels higher than laid out, unclipped, text
            // without background.
            canvas.translate(0, -3);
            canvas.setBrush(Qt::NoBrush);
            view->paintDocument(&canvas);
            // Ending the painter ends the recording.
        }
        // Recording recomputes the bounds from what was drawn; keep the exact size.
        picture.setBoundingRect(bounds);
        kept = RenderedDocument{picture, w, h};
        keepRendering(key, *kept);
    }
    const int r = kept->picture.boundingRect().height();

    // The image keeps its own copy and takes the picture's height.
    image->resize(image->width(), r);
    image->setPicture(kept->picture);

    // The picture's height: the next picture of a stack goes below it.
    return r;
}

} // namespace platform
