// The pictures of pages, documents and movies read from files handed to the
// programs (bank documents, help pages, the help file's pages, the videos).
// - What a view answers when its document asks for a picture: a picture of its
//   own, a see-through pixel for anything it does not hold, since Qt's document
//   opens the file a picture's name names when it is given none (a local file
//   shown, a pipe waited on for ever).
// - What decoding a picture costs, read from its header before it is decoded,
//   and the budget that a page, a document or a movie spends on all of its
//   pictures: every picture tried counts, decoded or refused, so that no page
//   can cost more than its budget however its pictures fail.
// Widget-free; used by the help control too.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QVariant>

namespace platform {

// What shows in place of a picture that is not given: one see-through pixel.
QImage missingPicture();

// A view's answer to its document's request for a picture: the image, or the
// see-through pixel when it is null.
QVariant pictureResource(const QImage &image);

// The work of decoding, in passes over a picture's pixels. Turning a picture's
// data into pixels counts DecodePasses; each scan of a progressive JPEG counts
// one more, since each passes over the whole picture again (a scan that
// changes nothing still takes about a sixteenth of a decoding's time).
constexpr int DecodePasses = 16;
// A JPEG with more scans is not decoded: encoders write about ten.
constexpr int MaxJpegScans = 100;

// What decoding a picture asks for, as its header says.
struct PictureCost {
    QByteArray format; // "jpeg", "png", "gif", "bmp" or a reader's own; empty: not decoded
    QSize size;        // invalid: the header cannot be read
    int scans = 0;     // a JPEG's scans (one for a baseline JPEG)
    qint64 pixels() const { return size.isValid() ? qint64(size.width()) * size.height() : 0; }
    qint64 work() const { return pixels() * (DecodePasses + scans); }
};

// Reads the header only: a JPEG's first frame header and its scans, walked
// marker by marker as the decoder walks them; the header of a PNG, GIF or BMP.
// Any other data has an empty format.
PictureCost pictureCost(const QByteArray &bytes);

struct PictureLimits {
    int maxSide;             // pixels, either side of one picture
    qint64 maxPicturePixels; // one picture
    qint64 maxTotalPixels;   // all pictures tried together
    qint64 maxTotalWork;     // all pictures tried together, decoded or not
};

// A help page's pictures (the help browser's and the help window's pages).
constexpr PictureLimits HelpPagePictures{32768, qint64(16) << 20, qint64(64) << 20, qint64(1) << 30};

// What a page, a document or a movie has spent on its pictures.
class PictureBudget {
public:
    enum Verdict {
        Admitted,   // to be decoded; its pixels and work are counted
        Unreadable, // no header, or a format not decoded here: nothing counted
        TooLarge,   // itself beyond the limits of one picture: nothing counted
        OverBudget, // beyond what is left of the totals: nothing counted
    };

    explicit PictureBudget(const PictureLimits &limits) : m_limits(limits) {}

    // Counts the picture's pixels and work when it fits, before it is decoded,
    // whether it then decodes or not.
    Verdict admit(const PictureCost &cost);
    // Admits the picture, then decodes it with Qt's reader for its format;
    // null when it is not admitted or does not decode within its limits.
    QImage decode(const QByteArray &bytes);

    const PictureLimits &limits() const { return m_limits; }
    qint64 pixels() const { return m_pixels; }
    qint64 work() const { return m_work; }
    // A picture was refused for the totals.
    bool exhausted() const { return m_exhausted; }

private:
    PictureLimits m_limits;
    qint64 m_pixels = 0;
    qint64 m_work = 0;
    bool m_exhausted = false;
};

} // namespace platform
