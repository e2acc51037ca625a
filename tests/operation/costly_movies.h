// Movies far costlier to play than their size says, made small by the tests of
// the movie reader and of the video window: each must be refused with a reason
// or play within bounded time and memory.
#pragma once

#include "tests/support/costly_pictures.h"
#include "tools/movies/swf_writer.h"

#include <QImage>
#include <QTransform>

#include <zlib.h>

namespace costly_movies {

inline QImage plain(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One 2048 by 2048 bitmap (a few kilobytes compressed) placed `count` times
// over the whole 640 by 480 stage, each turned a little further.
inline QByteArray turnedGiantBitmap(int count, double frameRate)
{
    SwfWriter w(QSize(640, 480), frameRate);
    const QImage bitmap = plain(QSize(2048, 2048), QColor(200, 40, 40));
    const int shape = w.defineBitmapShape(w.defineLossless(bitmap, false), bitmap.size());
    for (int depth = 1; depth <= count; ++depth) {
        QTransform m;
        m.translate(320, 240);
        m.rotate(depth % 360 + 0.5);
        m.translate(-1024, -1024);
        w.place(depth, shape, m);
    }
    w.showFrame();
    return w.finish(true);
}

// `depths` small objects on every one of `frames` frames; with `moveAll`
// every object moves on every frame.
inline QByteArray manyDepthsManyFrames(int depths, int frames, bool moveAll, double frameRate = 12)
{
    SwfWriter w(QSize(100, 100), frameRate);
    const int shape = w.defineBitmapShape(w.defineLossless(plain(QSize(2, 2), Qt::red), false), QSize(2, 2));
    for (int depth = 1; depth <= depths; ++depth)
        w.place(depth, shape, QPoint(depth % 98, depth / 10 % 98));
    for (int frame = 0; frame < frames; ++frame) {
        if (moveAll && frame > 0)
            for (int depth = 1; depth <= depths; ++depth)
                w.move(depth, QPoint((depth + frame) % 98, depth / 10 % 98));
        w.showFrame();
    }
    return w.finish(true);
}

// `count` bitmaps of 2048 by 2048, 16 MB each once decoded, none of them shown.
inline QByteArray manyGiantBitmaps(int count)
{
    SwfWriter w(QSize(100, 100), 12);
    const QImage bitmap = plain(QSize(2048, 2048), QColor(20, 40, 200));
    for (int i = 0; i < count; ++i)
        w.defineLossless(bitmap, false);
    w.showFrame();
    return w.finish(true);
}

// The same JPEG defined `count` times (each a bitmap of its own), none shown.
inline QByteArray manyJpegs(const QByteArray &jpeg, int count)
{
    SwfWriter w(QSize(100, 100), 12);
    for (int id = 1; id <= count; ++id)
        w.rawTag(21, QByteArray(1, char(id & 0xFF)) + QByteArray(1, char(id >> 8)) + jpeg);
    w.showFrame();
    return w.finish(true);
}

// `count` lossless bitmaps of 4096 by 2048 pixels whose data ends four bytes
// short: each is inflated whole (32 MB) before it is found short.
inline QByteArray losslessBitmapsEndingShort(int count)
{
    const QByteArray pixels(4096 * 2048 * 4 - 4, '\0');
    uLongf size = compressBound(uLong(pixels.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(pixels.constData()),
             uLong(pixels.size()));
    packed.resize(qsizetype(size));
    // Format 5 (32-bit pixels), width, height.
    const QByteArray head = QByteArray::fromHex("05") + QByteArray::fromHex("0010") + QByteArray::fromHex("0008");
    SwfWriter w(QSize(100, 100), 12);
    for (int id = 1; id <= count; ++id)
        w.rawTag(20, QByteArray(1, char(id & 0xFF)) + QByteArray(1, char(id >> 8)) + head + packed);
    w.showFrame();
    return w.finish(true);
}

} // namespace costly_movies
