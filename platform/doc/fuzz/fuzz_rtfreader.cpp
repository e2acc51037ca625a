// libFuzzer entry for the RTF reader: any bytes must give a document (and its
// layout) without a crash, a hang or unbounded memory.

#include "platform/core/code_pages.h"
#include "platform/doc/jpeg.h"
#include "platform/doc/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

// The decoder and the codecs are compiled in here, instrumented, rather than
// loaded as the programs load them.
extern "C" void oravik_decode_jpeg(const QByteArray &data, int maxSide, qint64 maxPixels, QImage &image);
extern "C" void oravik_to_unicode(int codePage, const QByteArray &bytes, QString &text);

QString platform::codePageToUnicode(int codePage, const QByteArray &bytes)
{
    QString text;
    oravik_to_unicode(codePage, bytes, text);
    return text;
}

QImage platform::decodeJpeg(const QByteArray &data, int maxSide, qint64 maxPixels)
{
    QImage image;
    oravik_decode_jpeg(data, maxSide, maxPixels, image);
    return image;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    doc.setDocumentMargin(5);
    platform::RtfReader().read(bytes, &doc);
    doc.setTextWidth(553);
    (void)doc.size();
    (void)doc.toPlainText();
    return 0;
}
