// The pictures of pages and documents read from files handed to the programs
// (bank documents, help pages, the help file's pages): what a view answers when
// its document asks for a picture. Every view answers with a picture of its
// own, a see-through pixel for anything it does not hold, since Qt's document
// opens the file a picture's name names when it is given none (a local file
// shown, a pipe waited on for ever). Widget-free; used by the help control too.
#pragma once

#include <QImage>
#include <QVariant>

namespace platform {

// What shows in place of a picture that is not given: one see-through pixel.
QImage missingPicture();

// A view's answer to its document's request for a picture: the image, or the
// see-through pixel when it is null.
QVariant pictureResource(const QImage &image);

} // namespace platform
