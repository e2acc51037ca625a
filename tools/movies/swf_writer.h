// Writer of the small Flash movies the demonstration builder makes: bitmaps
// (JPEG or zlib lossless), rectangles filled with a bitmap, a display list
// changed frame by frame. Also lets tests write tags of their own.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QTransform>

class SwfWriter {
public:
    SwfWriter(QSize stage, double frameRate, int version = 8);

    void setBackground(const QColor &colour);
    // Each define returns the new character's id.
    int defineJpeg(const QImage &image, int quality = 85);
    // 32-bit lossless; with alpha as Lossless2 (premultiplied), else Lossless.
    // An image of at most 256 colours is written colour-mapped.
    int defineLossless(const QImage &image, bool withAlpha);
    // A rectangle at (0,0) of the bitmap's size (pixels), filled with it.
    int defineBitmapShape(int bitmapId, QSize size);

    void place(int depth, int characterId, QPoint pixels);
    // Placed through any matrix: scale and rotation as given, translation in pixels.
    void place(int depth, int characterId, const QTransform &matrix);
    void replace(int depth, int characterId);
    void move(int depth, QPoint pixels);
    void remove(int depth);
    void showFrame();

    // Any tag, as it goes into the file (code and body).
    void rawTag(int code, const QByteArray &body);

    int frames() const { return m_frames; }
    // Ends the movie and gives the file: "CWS" (zlib) or "FWS".
    QByteArray finish(bool compress = true);

private:
    QSize m_stage;
    double m_rate;
    int m_version;
    int m_nextId = 1;
    int m_frames = 0;
    QByteArray m_tags;
};
