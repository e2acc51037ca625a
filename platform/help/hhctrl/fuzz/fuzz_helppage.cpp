// libFuzzer entry for the help window's pages: any bytes, taken as a page of a
// help file and the file's other entries, must give a page (or why it is not
// shown) laid out and painted without a crash, a hang or unbounded memory, and
// every picture it asks for must be answered from the file's entries, never by
// Qt opening a file itself. The input is the page, then entries, each after a
// line "#entry NAME"; an entry whose name starts with "!" cannot be read.
// A pipe nobody writes to waits at an absolute path the dictionary knows: a
// page that reached it would hang the run.
#include "platform/help/hhctrl/help_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

namespace {

const QString kTrapFolder = QStringLiteral("/dev/shm/oravik-fuzz-helppage");

// The page and the entries of an input, by path ("/..."), letter case aside.
QHash<QString, QByteArray> entriesOf(const QByteArray &input)
{
    QHash<QString, QByteArray> entries;
    const QByteArray marker("\n#entry ");
    qsizetype at = input.indexOf(marker);
    entries.insert(QStringLiteral("/index.htm"), at < 0 ? input : input.left(at));
    while (at >= 0) {
        const qsizetype nameStart = at + marker.size();
        const qsizetype lineEnd = input.indexOf('\n', nameStart);
        const qsizetype next = lineEnd < 0 ? -1 : input.indexOf(marker, lineEnd);
        const QString name = QString::fromUtf8(input.mid(nameStart, (lineEnd < 0 ? input.size() : lineEnd) - nameStart));
        const QByteArray data = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1, (next < 0 ? input.size() : next) - lineEnd - 1);
        entries.insert(QLatin1Char('/') + name.toLower(), data);
        at = next;
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    QDir().mkpath(kTrapFolder);
    mkfifo(QFile::encodeName(kTrapFolder + QStringLiteral("/pipe.png")).constData(), 0600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // What a running program's event loop does between pages: deferred deletes,
    // the font cache's trimming timer.
    QCoreApplication::processEvents();
    const QHash<QString, QByteArray> entries =
        entriesOf(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const auto reader = [&entries](const QString &path, QString *unreadable) {
        QString key = path;
        key.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!key.startsWith(QLatin1Char('/')))
            key.prepend(QLatin1Char('/'));
        key = key.toLower();
        if (key.startsWith(QLatin1String("/!"))) {
            *unreadable = QStringLiteral("读取帮助文件时出错。");
            return QByteArray();
        }
        return entries.value(key);
    };
    hhctrl::ChmBrowser browser(reader, nullptr);
    browser.resize(560, 420);
    browser.setSource(QUrl(QStringLiteral("/index.htm")));
    QImage shown(browser.viewport()->size(), QImage::Format_RGB32);
    browser.viewport()->render(&shown);

    // Every picture of the page is one of the page's own answers.
    QTextDocument *document = browser.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant picture = document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            if (picture.typeId() != QMetaType::QImage || picture.value<QImage>().isNull())
                abort();
        }
    return 0;
}
