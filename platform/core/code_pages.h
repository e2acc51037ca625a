// Text in the Windows code pages that stored documents and batch files use. The
// conversions (the toolkit's compatibility codecs) live in a module of their own
// (oravik_codepages, beside the program), loaded at the first conversion, so
// that the codec library is not loaded at start. The module exports (extern "C"):
//   void oravik_to_unicode(int codePage, const QByteArray &bytes, QString &text);
//   void oravik_from_unicode(int codePage, const QString &text, QByteArray &bytes);
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The text of bytes in a Windows code page (936 for GBK, 950, 932, 1252, ...);
// a page without a codec is read as windows-1252. As Latin-1 when the module
// cannot be loaded.
QString codePageToUnicode(int codePage, const QByteArray &bytes);

// The bytes of a text in a Windows code page, a character the page lacks as
// "?". In the local 8-bit encoding when the module cannot be loaded.
QByteArray unicodeToCodePage(int codePage, const QString &text);

using ToUnicodeFunction = void (*)(int codePage, const QByteArray &bytes, QString &text);
using FromUnicodeFunction = void (*)(int codePage, const QString &text, QByteArray &bytes);

} // namespace platform
