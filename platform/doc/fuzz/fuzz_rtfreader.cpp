// libFuzzer entry for the RTF reader: any bytes must give a document (and its
// layout) without a crash, a hang or unbounded memory.

#include "platform/doc/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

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
