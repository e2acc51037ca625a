// The help control's window.
#include "help_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>

namespace hhctrl {

// Keeps only a reference to the archive; HelpWindow passes its own m_archive, so every page and
// picture is read from whatever file that archive has open at the time.
ChmBrowser::ChmBrowser(const ChmArchive &archive, QWidget *parent) : QTextBrowser(parent), m_archive(archive)
{
    setOpenExternalLinks(true); // web links leave for the desktop's browser
}

// URLs with no scheme, or with the ms-its or mk scheme, are read from the archive, and the rest go
// to QTextBrowser. For "ms-its:help.chm::/page.htm" the path is "help.chm::/page.htm", and
// everything after the first "::" leaves "/page.htm" as the archive path. A relative "page.htm"
// has no "::" and is read as it stands. An empty read returns a null QVariant, so the browser
// treats the resource as missing. Pages and style sheets come back as text, images as a QImage,
// and anything else as the raw bytes.
QVariant ChmBrowser::loadResource(int type, const QUrl &name)
{
    if (!name.scheme().isEmpty() && name.scheme() != QLatin1String("ms-its") && name.scheme() != QLatin1String("mk"))
        return QTextBrowser::loadResource(type, name);
    QString path = name.path();
    const qsizetype inner = path.indexOf(QLatin1String("::"));
    if (inner >= 0)
        path = path.mid(inner + 2);
    const QByteArray data = m_archive.read(path);
    if (data.isEmpty())
        return QVariant();
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return decodeText(data);
    if (type == QTextDocument::ImageResource)
        return QImage::fromData(data);
    return data;
}

// With delete-on-close off, closing only hides the window, so the open archive and its tree
// survive for the next showTopic call.
HelpWindow::HelpWindow()
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_contents = new QTreeWidget;
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->header()->hide();
    connect(m_contents, &QTreeWidget::itemClicked, this, &HelpWindow::contentsClicked);
    // m_archive is declared before m_page, so it is already constructed when the browser takes its
    // reference; the splitter below becomes the browser's parent.
    m_page = new ChmBrowser(m_archive, nullptr);
    m_page->setObjectName(QStringLiteral("helpPage"));

    auto *splitter = new QSplitter;
    splitter->addWidget(m_contents);
    splitter->addWidget(m_page);
    // Only the page pane stretches, so extra width goes to the page rather than the contents tree.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(780, 560);
}

// The archive is reopened, and the tree and title rebuilt, only when another file is asked for or
// the archive is closed, so repeat calls for the same file just change the page.
bool HelpWindow::showTopic(const QString &file, const QString &topic)
{
    if (m_archive.fileName() != file || !m_archive.isOpen()) {
        if (!m_archive.open(file))
            return false;
        m_contents->clear();
        fillContents(nullptr, m_archive.contents());
        m_contents->expandAll();
        setWindowTitle(m_archive.title().isEmpty() ? file : m_archive.title());
    }
    const QString page = topic.isEmpty() ? m_archive.defaultTopic() : topic;
    // The existence check uses the page without its fragment: "page.htm#part" is checked as
    // "page.htm", but the browser still gets the full URL so it can scroll to the anchor.
    QString bare = page;
    if (bare.contains(QLatin1Char('#')))
        bare.truncate(bare.indexOf(QLatin1Char('#')));
    // An empty topic with no default topic, or a page missing from the archive, fails without
    // changing the shown page.
    if (page.isEmpty() || !m_archive.contains(bare))
        return false;
    m_page->setSource(QUrl(page));
    return true;
}

// Builds the tree depth-first: a null parent makes top-level items, and each entry's local page is
// stored under Qt::UserRole for contentsClicked to read.
void HelpWindow::fillContents(QTreeWidgetItem *parent, const QList<ContentsEntry> &entries)
{
    for (const ContentsEntry &entry : entries) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        item->setText(0, entry.name);
        item->setData(0, Qt::UserRole, entry.local);
        fillContents(item, entry.children);
    }
}

void HelpWindow::contentsClicked(QTreeWidgetItem *item)
{
    // Entries with no local page, such as pure headings, are ignored on click.
    const QString local = item->data(0, Qt::UserRole).toString();
    if (!local.isEmpty())
        m_page->setSource(QUrl(local));
}

} // namespace hhctrl
