// The oravik_codepages module: the Windows code pages through the toolkit's
// compatibility codecs, each page's codec looked up once.
#include "platform/core/code_pages.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QTextCodec>

namespace {

// The codec of a Windows code page: the first of its names the toolkit knows,
// else windows-1252, else ISO-8859-1.
QTextCodec *codecFor(int codePage)
{
    static QHash<int, QTextCodec *> cache;
    static QMutex guard;
    QMutexLocker lock(&guard);
    if (auto it = cache.constFind(codePage); it != cache.constEnd())
        return it.value();
    QList<QByteArray> names;
    switch (codePage) {
    case 936: names = {"GBK", "GB18030", "GB2312"}; break;
    case 54936: names = {"GB18030"}; break;
    case 950: names = {"Big5", "Big5-HKSCS"}; break;
    case 932: names = {"Shift_JIS", "Shift-JIS", "SJIS"}; break;
    case 949: names = {"windows-949", "CP949", "EUC-KR"}; break;
    case 874: names = {"windows-874", "TIS-620"}; break;
    case 10000: names = {"macintosh", "Apple Roman"}; break;
    case 437: names = {"IBM437", "IBM 437", "cp437"}; break;
    case 850: names = {"IBM850", "IBM 850", "cp850"}; break;
    case 65001: names = {"UTF-8"}; break;
    default: names = {"windows-" + QByteArray::number(codePage)}; break;
    }
    QTextCodec *codec = nullptr;
    for (const QByteArray &name : names)
        if ((codec = QTextCodec::codecForName(name)))
            break;
    if (!codec)
        codec = QTextCodec::codecForName("windows-1252");
    if (!codec)
        codec = QTextCodec::codecForName("ISO-8859-1");
    cache.insert(codePage, codec);
    return codec;
}

} // namespace

extern "C" Q_DECL_EXPORT void oravik_to_unicode(int codePage, const QByteArray &bytes, QString &text)
{
    text = codecFor(codePage)->toUnicode(bytes);
}

extern "C" Q_DECL_EXPORT void oravik_from_unicode(int codePage, const QString &text, QByteArray &bytes)
{
    bytes = codecFor(codePage)->fromUnicode(text);
}
