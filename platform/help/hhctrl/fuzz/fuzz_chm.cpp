// libFuzzer entry for the help file as the help control reads it. An input that
// starts as a help file does ("ITSF") is written to a scratch file and opened by
// a hidden help window: the reader process lists and reads it, the control reads
// #SYSTEM and the contents, fills and expands the tree and shows the first page.
// Any other input goes to one of the control's own parsers, by its first byte:
// 'S' the #SYSTEM records, 'R' a reply frame's status and payload, anything else
// a contents sitemap, parsed and filled into a tree.
// The reader is kept between inputs and started again only when it has died; at
// the end the number of readers started and of those that crashed is printed.
#include "platform/help/hhctrl/chm_archive.h"
#include "platform/help/hhctrl/help_window.h"

#include <QApplication>
#include <QFile>
#include <QTreeWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString scratch;
int inputs = 0;

void report()
{
    const hhctrl::ReaderProcess &reader = hhctrl::ReaderProcess::shared();
    fprintf(stderr, "fuzz_chm: %d help files, %d readers started, %d crashed, %d stopped for time\n", inputs,
            reader.starts(), reader.crashes(), reader.timeouts());
}

// With ORAVIK_CHM_FUZZ_KEEP set to a folder, the first inputs that crashed the
// reader are kept there (named by the signal), to see where the library fails.
void keepIfReaderCrashed(const QByteArray &bytes, int crashesBefore)
{
    static const QString folder = qEnvironmentVariable("ORAVIK_CHM_FUZZ_KEEP");
    static int kept = 0;
    const hhctrl::ReaderProcess &reader = hhctrl::ReaderProcess::shared();
    if (folder.isEmpty() || reader.crashes() == crashesBefore || kept >= 200)
        return;
    QFile out(QStringLiteral("%1/signal%2-%3.chm").arg(folder).arg(reader.lastSignal()).arg(++kept));
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    hhctrl::ReaderProcess::setProgram(QStringLiteral(ORAVIK_CHM_READER));
    hhctrl::ReaderProcess::setRequestTimeout(200);
    const QString dir = QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QStringLiteral("/tmp");
    scratch = QStringLiteral("%1/fuzz_chm_%2.chm").arg(dir).arg(getpid());
    atexit([] {
        report();
        QFile::remove(scratch);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // What a running program's event loop does between requests: deferred deletes,
    // the font cache's trimming timer.
    QCoreApplication::processEvents();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.startsWith("ITSF")) {
        ++inputs;
        QFile out(scratch);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        out.write(bytes);
        out.close();
        // A window of its own each time (what an input leaves behind is a leak);
        // the reader stays.
        const int crashes = hhctrl::ReaderProcess::shared().crashes();
        {
            hhctrl::HelpWindow window;
            window.showTopic(scratch, QString());
            (void)window.errorString();
        }
        keepIfReaderCrashed(bytes, crashes);
        return 0;
    }
    if (bytes.startsWith('S')) {
        (void)hhctrl::ChmArchive::parseSystem(bytes.mid(1));
        return 0;
    }
    if (bytes.startsWith('R') && bytes.size() >= 2) {
        (void)hhctrl::decodeReply(bytes.at(1), bytes.mid(2));
        return 0;
    }
    QTreeWidget tree;
    hhctrl::HelpWindow::fillContents(&tree, nullptr, hhctrl::ChmArchive::parseSitemap(hhctrl::decodeText(bytes)));
    tree.expandAll();
    return 0;
}
