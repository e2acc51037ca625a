// A stored document turned into a QTextDocument ready to be laid out. The bank's
// columns hold our native rich text (HTML), RTF or plain text; the text tells
// which. Widget-free: the document view lays out and paints what this reads
// (dbrichview.h), and nothing else of the program sees the formats.
#pragma once

#include <QByteArrayView>
#include <QFont>
#include <QString>
#include <QTextDocument>

#include <memory>

namespace platform {

// The text of a document kept in a blob column: RTF byte for byte, since it
// carries its own code page, which the RTF reader decodes; any other bytes as
// UTF-8.
QString documentText(QByteArrayView bytes);

// A new document read from a column's text: HTML when the text opens with a
// tag and reads as rich text, else RTF when it opens with "{\rtf", else plain
// text; the empty text gives an empty document. It starts in defaultFont, with
// margin pixels around it, and its bold Song runs are drawn in the bold Song
// face (fonts.h). It never reaches outside itself for a resource: only inline
// "data:" pictures are shown, within the RTF reader's picture limits and one
// picture budget per document; every other picture is the see-through pixel.
// Raises platform::Error, saying why, for HTML whose layout would not finish
// (layout_limits.h). The check looks at the very document returned, so that
// the HTML is read once.
std::unique_ptr<QTextDocument> readDocument(const QString &text, const QFont &defaultFont, int margin);

} // namespace platform
