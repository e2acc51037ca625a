// The leaf parts of a MIME message, as the web-archive reader needs them. The
// MIME parsing (GMime) lives in a module of its own (oravik_mime, beside the
// program), loaded when the first web archive is read, so that its libraries
// are not loaded at start. The module exports (extern "C"):
//   int oravik_mime_parts(const QByteArray &message, QList<platform::MimePart> &parts);
// returning a MimeOutcome.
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

// What a message may hold. A saved help page is one page and a few dozen
// pictures. The parser keeps about a kilobyte for every part it meets, so a
// message of tiny parts is refused before it is parsed: it may name
// "Content-Type" at most MaxMimeTypes times and start at most
// MaxMimeDelimiters lines with "--" (every part of a multipart starts with
// such a line, typed or not). Parts past MaxMimeParts, and parts nested deeper
// than MaxMimeDepth, are left out.
constexpr int MaxMimeTypes = 1024;
constexpr int MaxMimeDelimiters = 4096;
constexpr int MaxMimeParts = 512;
constexpr int MaxMimeDepth = 16;

enum MimeOutcome {
    MimeNone = 0,      // the data holds no MIME message
    MimeRead = 1,      // parts holds the message's leaf parts
    MimeTooManyParts = 2, // refused before parsing: see above
};

using MimePartsFunction = int (*)(const QByteArray &message, QList<MimePart> &parts);

} // namespace platform
