// What the document views keep between layouts, so that a document shown again
// costs no more than drawing it:
// - decoded pictures: the pictures inside documents, decoded once per picture
//   (the same bytes are the same picture, whichever document or width);
// - rendered documents: the recorded picture of a document as it was laid out
//   at a width and drawn with a look, taken again when the same document is
//   rendered at the same width with the same look.
// Both are bounded and drop the least recently used entries first.
#pragma once

#include "platform/doc/rtfreader.h"

#include <QByteArray>
#include <QImage>
#include <QPicture>

#include <optional>

namespace platform {

// RtfReader::decodePicture, keeping each successful result: a picture that
// was decoded before comes back at once, as long as it is within the limits.
QImage keptPicture(const QByteArray &bytes, const RtfLimits &limits = RtfLimits());

struct RenderedDocument {
    QPicture picture; // exactly (width + 10) x (height + 10)
    int width = 0;    // the layout's W
    int height = 0;   // the layout's H
};

// The rendered document kept under key, if any.
std::optional<RenderedDocument> keptRendering(const QByteArray &key);
void keepRendering(const QByteArray &key, const RenderedDocument &rendered);

// Forgets everything both keep (tests; fonts changed while running).
void clearKeptPictures();

} // namespace platform
