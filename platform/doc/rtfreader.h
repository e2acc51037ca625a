// Our RTF reader: RTF bytes in, one QTextDocument out, without widgets. Reads
// text in the document's code pages and Unicode, character and paragraph
// formatting, tables as rows of tab-separated cells, and JPEG and PNG pictures
// (each admitted to the document's picture budget before it is decoded).
// Malformed or hostile input gives a best-effort document within fixed limits
// on nesting, numbers and pictures.
#pragma once

#include "platform/doc/page_pictures.h"

#include <QByteArray>
#include <QImage>

class QTextDocument;

namespace platform {

// Limits that bound the reader's work and memory on any input.
struct RtfLimits {
    int maxDepth = 128;                          // the content of deeper groups is dropped
    qsizetype maxPictureBytes = 8 * 1024 * 1024; // encoded bytes of one picture
    int maxPictureSide = 4096;                   // decoded and displayed, in pixels
    qint64 maxPicturePixels = 4 * 1024 * 1024;   // decoded pixels of one picture
    qint64 maxTotalPixels = 16 * 1024 * 1024;    // pixels of one document's pictures
    qint64 maxTotalWork = qint64(512) << 20;     // decoding work of one document's pictures

    // The budget of one document's pictures (page_pictures.h): every picture
    // tried counts, decoded or not.
    PictureLimits pictures() const { return {maxPictureSide, maxPicturePixels, maxTotalPixels, maxTotalWork}; }
};

class RtfReader {
public:
    using Limits = RtfLimits;
    // Turns a picture's bytes into pixels within the limits; a null image
    // leaves the picture out.
    using PictureDecoder = QImage (*)(const QByteArray &bytes, const Limits &limits);

    RtfReader() = default;
    explicit RtfReader(const Limits &limits) : m_limits(limits) {}

    // decodePicture unless set otherwise (the document views keep what they
    // decoded, see picture_cache.h).
    void setPictureDecoder(PictureDecoder decoder) { m_decoder = decoder; }

    // Replaces the document's content; its default font stays.
    void read(const QByteArray &rtf, QTextDocument *document) const;

    // Decodes a JPEG (through decodeJpeg) or another picture format Qt reads,
    // refusing pictures beyond the limits.
    static QImage decodePicture(const QByteArray &bytes, const Limits &limits = Limits());

private:
    Limits m_limits;
    PictureDecoder m_decoder = &RtfReader::decodePicture;
};

} // namespace platform
