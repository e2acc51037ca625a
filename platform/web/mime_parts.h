// The leaf parts of a MIME message, as the web-archive reader needs them. The
// MIME parsing (GMime) lives in a module of its own (oravik_mime, beside the
// program), loaded when the first web archive is read, so that its libraries
// are not loaded at start. The module exports (extern "C"):
//   bool oravik_mime_parts(const QByteArray &message, QList<platform::MimePart> &parts);
// false when the data holds no MIME message.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

struct MimePart {
    QByteArray body;    // decoded from its transfer encoding
    bool html = false;  // text/html
    QByteArray charset; // the content type's charset parameter, if any
    QString location;   // Content-Location, trimmed
    QString id;         // Content-ID without angle brackets, trimmed
};

using MimePartsFunction = bool (*)(const QByteArray &message, QList<MimePart> &parts);

} // namespace platform
