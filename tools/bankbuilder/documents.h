// Turns a document's source lines into the stored text of one of the three
// formats the document views read: Qt rich-text HTML, RTF (code page 936, with
// JPEG pictures) or plain text.
#pragma once

#include "tools/bankbuilder/sources.h"

#include <QByteArray>
#include <QString>

namespace bankbuilder {

// A picture that a document can hold: a JPEG and its size in pixels.
struct Picture {
    QByteArray jpeg;
    int width = 0;
    int height = 0;
};

// The picture called `name` ([[picture:name]] in a source); throws if unknown.
Picture pictureNamed(const QString &name);

// The stored text of a document, in the document's own format. Throws on a
// picture outside an RTF document or a character that code page 936 lacks.
QString renderDocument(const DocumentSource &document);

QString renderHtml(const DocumentSource &document);
QString renderRtf(const DocumentSource &document);
QString renderPlain(const DocumentSource &document);

} // namespace bankbuilder
