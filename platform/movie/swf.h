// Reader of the Flash movies our demonstration builder writes: plain (FWS) or
// zlib-compressed (CWS) files with bitmaps (JPEG or zlib lossless), rectangles
// filled with a bitmap or a colour, and a display list changed frame by frame.
// Widget-free; hostile input gives an invalid movie or fewer frames, never more
// memory than the limits below.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <map>
#include <vector>

namespace platform::swf {

// Limits on what one movie may claim.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;   // bytes after decompression
constexpr int MaxBitmapSide = 4096;
constexpr qint64 MaxBitmapPixels = 8 * 1024 * 1024;
constexpr qint64 MaxTotalPixels = 64 * 1024 * 1024; // all bitmaps together
constexpr int MaxFrames = 16000;
constexpr int MaxDisplayDepths = 1000;              // objects on one frame
constexpr qint64 MaxPlacements = 2 * 1000 * 1000;   // objects over all frames
constexpr int MaxStageSide = 4096;                  // pixels
constexpr qint64 MaxStagePixels = 8 * 1024 * 1024;  // one painted frame

// A rectangle shape (bounds in twips) filled with a bitmap or a colour.
struct Shape {
    QRectF bounds;
    int bitmapId = -1;            // -1: solid colour
    QTransform fillMatrix;        // bitmap pixels to shape twips
    QColor colour;
};

struct Placement {
    int depth = 0;
    int characterId = 0;
    QTransform matrix;            // shape twips to stage twips
};

// The objects shown on one frame, by increasing depth.
using Frame = std::vector<Placement>;

class Movie {
public:
    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    int version() const { return m_version; }
    bool compressed() const { return m_compressed; }
    // Stage size in pixels, from the header's frame rectangle.
    QSize size() const { return m_size; }
    double frameRate() const { return m_frameRate; }
    // The frame count the header claims; frameCount() is what was read.
    int declaredFrameCount() const { return m_declaredFrames; }
    int frameCount() const { return int(m_frames.size()); }
    QColor background() const { return m_background; }

    const Frame &frame(int index) const { return m_frames.at(std::size_t(index)); }
    const std::map<int, QImage> &bitmaps() const { return m_bitmaps; }
    const std::map<int, Shape> &shapes() const { return m_shapes; }
    // Tags read but not understood (skipped).
    int skippedTags() const { return m_skipped; }

    // The frame painted at the stage size (background first). An index out of
    // range gives an image of the background only.
    QImage render(int index) const;

private:
    friend Movie readMovie(const QByteArray &data);
    friend Movie readMovieFile(const QString &nativePath);
    bool m_valid = false;
    QString m_error;
    int m_version = 0;
    bool m_compressed = false;
    QSize m_size;
    QRectF m_stage; // twips
    double m_frameRate = 12.0;
    int m_declaredFrames = 0;
    QColor m_background = Qt::white;
    std::vector<Frame> m_frames;
    std::map<int, QImage> m_bitmaps;
    std::map<int, Shape> m_shapes;
    int m_skipped = 0;
};

Movie readMovie(const QByteArray &data);
// Reads a file by its native path; a missing or unreadable file gives an
// invalid movie whose error is a sentence for the user that names the file.
Movie readMovieFile(const QString &nativePath);

} // namespace platform::swf
