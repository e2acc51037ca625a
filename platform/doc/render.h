// Paints the current document of a hidden document view, as the view has laid
// it out at its width, into a recorded picture 10 pixels wider and higher than
// the document, and hands that picture to an image control.
#pragma once

namespace platform {

class DBRichView;
class Image;

// Returns the picture's height (the document's height + 10); the image takes a
// copy of the picture and that height. The view is left scrolled to its top-left
// corner with nothing selected.
int renderRichView(DBRichView *view, Image *image);

} // namespace platform
