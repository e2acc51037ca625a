// The code-page conversions of the oravik_codepages module, loaded at the first one.
#include "platform/core/code_pages.h"

#include "platform/core/modules.h"

namespace platform {

namespace {
const QString kModule = QStringLiteral("oravik_codepages");
} // namespace

QString codePageToUnicode(int codePage, const QByteArray &bytes)
{
    // The function is looked up once, at the first conversion. A null result is kept as well, so
    // every later call takes the fallback without trying the module again.
    static const auto convert = reinterpret_cast<ToUnicodeFunction>(moduleFunction(kModule, "oravik_to_unicode"));
    if (!convert)
        return QString::fromLatin1(bytes);
    QString text;
    // The module fills the text through the reference it is given.
    convert(codePage, bytes, text);
    return text;
}

QByteArray unicodeToCodePage(int codePage, const QString &text)
{
    // This uses the same one-time lookup as codePageToUnicode, for the module's other export.
    static const auto convert = reinterpret_cast<FromUnicodeFunction>(moduleFunction(kModule, "oravik_from_unicode"));
    if (!convert)
        return text.toLocal8Bit();
    QByteArray bytes;
    convert(codePage, text, bytes);
    return bytes;
}

} // namespace platform
