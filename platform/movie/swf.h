// Reader of the Flash movies our demonstration builder writes: plain (FWS) or
// zlib-compressed (CWS) files with bitmaps (JPEG or zlib lossless), rectangles
// filled with a bitmap or a colour, and a display list changed frame by frame.
// Widget-free; hostile input gives an invalid movie or fewer frames, never more
// memory, nor frames dearer to paint, than the limits below allow.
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

// Limits on what one movie may claim. Counts beyond the first group end the
// movie there; the budgets of the second group refuse it with a reason, since
// what they bound is the memory the movie holds and the work each of its
// frames asks of the program while it plays.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;   // bytes read, and after decompression
constexpr int MaxBitmapSide = 4096;
constexpr qint64 MaxBitmapPixels = 8 * 1024 * 1024;
constexpr int MaxFrames = 16000;
constexpr int MaxDisplayDepths = 1000;              // objects on one frame
constexpr int MaxStageSide = 4096;                  // pixels
constexpr qint64 MaxStagePixels = 8 * 1024 * 1024;  // one painted frame

// Decoded bitmaps, all decodes together (a bitmap defined again counts again).
constexpr qint64 MaxBitmapBytes = 64 * 1024 * 1024;
// The work of decoding the bitmaps, every one tried, decoded or not (in passes
// over pixels, platform/doc/page_pictures.h): a bitmap that fails late, a JPEG
// of many scans or a lossless bitmap whose data ends short, takes its time all
// the same. Twice the work of decoding MaxBitmapBytes of pictures.
constexpr qint64 MaxDecodeWork = 2 * (MaxBitmapBytes / 4) * 16;
// The display list as kept: one entry per change of a depth over the movie.
constexpr qint64 MaxDisplayListBytes = 24 * 1024 * 1024;
// Painting: pixels a second at the movie's frame rate, and no frame above
// MaxFramePaintPixels whatever the rate. A frame counts the stage pixels each
// placed object covers (clipped to the stage; a rotated, smoothed bitmap
// paints some 150 million of them a second), at least PlacementPaintPixels
// for each object's set-up, and a quarter of the stage for filling it (a
// plain fill, far cheaper). Scaling the frame into its control counts the
// control's pixels, and is counted by the player, which knows the control.
constexpr qint64 MaxPaintPixelsPerSecond = 24 * 1000 * 1000;
constexpr qint64 MaxFramePaintPixels = 4 * 1000 * 1000;
constexpr qint64 PlacementPaintPixels = 1024;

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

// One change of the display list: what a depth shows from this frame on.
struct DisplayChange {
    bool removed = false;
    Placement placement;
};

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
    int frameCount() const { return int(m_frameEnds.size()); }
    QColor background() const { return m_background; }

    // The objects of a frame (none out of range). Frames are kept as the
    // changes between them: the next frame costs its own changes, an earlier
    // one a replay from the first.
    Frame frame(int index) const;
    const std::map<int, QImage> &bitmaps() const { return m_bitmaps; }
    const std::map<int, Shape> &shapes() const { return m_shapes; }
    // Tags read but not understood (skipped).
    int skippedTags() const { return m_skipped; }
    // What the movie costs: decoded bitmap bytes, display-list bytes, and the
    // stage pixels painted for its dearest frame.
    qint64 bitmapBytes() const { return m_bitmapBytes; }
    qint64 displayListBytes() const;
    qint64 maxFramePaint() const { return m_maxFramePaint; }

    // The frame painted at the stage size (background first). An index out of
    // range gives an image of the background only.
    QImage render(int index) const;

private:
    friend Movie readMovie(const QByteArray &data);
    friend Movie readMovieFile(const QString &nativePath);
    // Stage twips to the pixels of render().
    QTransform stageTransform() const;
    bool m_valid = false;
    QString m_error;
    int m_version = 0;
    bool m_compressed = false;
    QSize m_size;
    QRectF m_stage; // twips
    double m_frameRate = 12.0;
    int m_declaredFrames = 0;
    QColor m_background = Qt::white;
    std::vector<DisplayChange> m_changes;
    std::vector<std::size_t> m_frameEnds; // frame i shows the changes before m_frameEnds[i]
    qint64 m_bitmapBytes = 0;
    qint64 m_maxFramePaint = 0;
    // The display list of the frame last asked for.
    mutable int m_shownFrame = -1;
    mutable std::map<int, Placement> m_shown;
    std::map<int, QImage> m_bitmaps;
    std::map<int, Shape> m_shapes;
    int m_skipped = 0;
};

Movie readMovie(const QByteArray &data);
// Reads a file by its native path; a missing or unreadable file gives an
// invalid movie whose error is a sentence for the user that names the file.
Movie readMovieFile(const QString &nativePath);

} // namespace platform::swf
