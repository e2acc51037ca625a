// libFuzzer entry for the help pages: any bytes, taken as a page file, must give
// a page (or a refusal) and, when the layout check lets it through, its layout
// without a crash, a hang or unbounded memory, and the page's references must
// load nothing but its own parts. A plain page's folder holds a picture, a link
// to /dev/zero and a pipe: a reference that reached either of the last two
// would hang the run.

#include "platform/core/modules.h"
#include "platform/doc/layout_limits.h"
#include "platform/web/help_page.h"
#include "platform/web/mime_parts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

// The MIME module is compiled in here, instrumented, rather than loaded.
extern "C" int oravik_mime_parts(const QByteArray &data, QList<platform::MimePart> &parts);

QFunctionPointer platform::moduleFunction(const QString &, const char *)
{
    return reinterpret_cast<QFunctionPointer>(&oravik_mime_parts);
}

namespace {

QString scratchFolder;

// Loads what the page refers to as the help browser does.
class PageDocument : public QTextDocument {
public:
    explicit PageDocument(platform::HelpPage &page) : m_page(page) {}

protected:
    QVariant loadResource(int type, const QUrl &name) override { return m_page.resource(type, name); }

private:
    platform::HelpPage &m_page;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir scratch;
    scratchFolder = scratch.path() + QStringLiteral("/help");
    QDir().mkpath(scratchFolder);
    QImage dot(3, 2, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    dot.save(scratchFolder + QStringLiteral("/a.png"));
    QFile::link(QStringLiteral("/dev/zero"), scratchFolder + QStringLiteral("/zero.png"));
    mkfifo(QFile::encodeName(scratchFolder + QStringLiteral("/pipe.png")).constData(), 0600);
    QImage outside(7, 9, QImage::Format_RGB32);
    outside.fill(Qt::red);
    outside.save(scratch.path() + QStringLiteral("/outside.png"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    platform::HelpPage page = platform::HelpPage::fromData(bytes, scratchFolder);
    if (page.failed())
        return 0;
    // Laid out only when the check lets the browser lay it out.
    const QUrl base = QUrl::fromLocalFile(scratchFolder + QStringLiteral("/page.htm"));
    const QString refusal = platform::layoutRefusal(
        page.html(), [&page](int type, const QUrl &name) { return page.resource(type, name); }, base);
    if (refusal.isEmpty()) {
        PageDocument doc(page);
        doc.setBaseUrl(base);
        doc.setHtml(page.html());
        doc.setTextWidth(590);
        (void)doc.size();
    }
    // The font caches are trimmed by timers, as in the programs' event loop.
    QCoreApplication::processEvents();
    // Every part, taken as a picture and as a style sheet.
    const auto &resources = page.archive().resources;
    for (auto it = resources.cbegin(); it != resources.cend(); ++it) {
        (void)page.resource(QTextDocument::ImageResource, QUrl(it.key()));
        (void)page.resource(QTextDocument::StyleSheetResource, QUrl(it.key()));
    }
    // What lies outside the page's own is never given.
    const QUrl outside(QStringLiteral("../outside.png"));
    if (!page.archive().isArchive && page.resource(QTextDocument::StyleSheetResource, outside).isValid())
        abort();
    if (page.resource(QTextDocument::ImageResource, outside).value<QImage>().size() != QSize(1, 1))
        abort();
    return 0;
}
