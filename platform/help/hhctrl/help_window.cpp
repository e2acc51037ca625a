// The help control's window.
#include "platform/help/hhctrl/help_window.h"

#include "platform/doc/layout_limits.h"
#include "platform/doc/page_pictures.h"
#include "platform/window/form_geometry.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>

namespace hhctrl {

namespace {

// A page, picture or style sheet of the help file itself: no scheme, or the help
// file's own schemes ("ms-its:Help.chm::/page.htm", "mk:@MSITStore:...").
bool insideHelpFile(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme.isEmpty() || scheme == QLatin1String("ms-its") || scheme == QLatin1String("mk")
        || scheme == QLatin1String("its");
}

bool webLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

ChmBrowser::ChmBrowser(EntryReader entries, QWidget *parent) : QTextBrowser(parent), m_entries(std::move(entries))
{
    // Links are followed here: pages of the help file in this window, web links in
    // the desktop's browser, anything else (local files, other schemes) not at all.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (webLink(url))
            QDesktopServices::openUrl(url);
        else if (insideHelpFile(url))
            setSource(url);
    });
}

// Always an answer of the resource's type, empty (a see-through pixel for a
// picture) when the file has no such entry: given none, the document would open
// a local file itself.
QVariant ChmBrowser::loadResource(int type, const QUrl &name)
{
    QByteArray data;
    QString unreadable; // why the file's entry could not be read
    if (insideHelpFile(name)) {
        QString path = name.path();
        const qsizetype inner = path.indexOf(QLatin1String("::"));
        if (inner >= 0)
            path = path.mid(inner + 2);
        data = m_entries(path, &unreadable);
    }
    if (type == QTextDocument::HtmlResource) {
        // A new page: its pictures start a budget of their own.
        m_pictures = platform::PictureBudget(platform::HelpPagePictures);
        // A page that cannot be read says why, rather than showing blank.
        if (!unreadable.isEmpty())
            return QStringLiteral("<p>无法显示页面“%1”：%2</p>").arg(name.path().toHtmlEscaped(), unreadable.toHtmlEscaped());
        // A page the layout would never finish shows why instead: the program
        // that asked for help would freeze with it.
        const QString page = decodeText(data);
        const QString refusal = platform::layoutRefusal(
            page, [this](int kind, const QUrl &reference) { return loadResource(kind, reference); }, name);
        if (refusal.isEmpty())
            return page;
        return QStringLiteral("<p>无法显示页面“%1”：%2</p>").arg(name.path().toHtmlEscaped(), refusal.toHtmlEscaped());
    }
    if (type == QTextDocument::StyleSheetResource)
        return decodeText(data);
    if (type == QTextDocument::ImageResource)
        return platform::pictureResource(m_pictures.decode(data));
    return data;
}

HelpWindow::HelpWindow()
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_contents = new QTreeWidget;
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->header()->hide();
    connect(m_contents, &QTreeWidget::itemClicked, this, &HelpWindow::contentsClicked);
    m_page = new ChmBrowser(
        [this](const QString &path, QString *unreadable) {
            const QByteArray data = m_archive.read(path);
            if (data.isEmpty())
                *unreadable = m_archive.errorString();
            return data;
        },
        nullptr);
    m_page->setObjectName(QStringLiteral("helpPage"));

    auto *splitter = new QSplitter;
    splitter->addWidget(m_contents);
    splitter->addWidget(m_page);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // Centred in the screen's available area, frame and all: left to the window
    // manager, it could hang below the screen's bottom edge.
    platform::setFormDesign(this, {QSize(780, 560), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::Centred, QPoint()});
}

bool HelpWindow::showTopic(const QString &file, const QString &topic)
{
    m_error.clear();
    const bool opening = m_archive.fileName() != file || !m_archive.isOpen() || m_archive.changedOnDisk();
    if (opening) {
        if (!m_archive.open(file)) {
            // Nothing of the file shown before stays: its entries cannot be read
            // now. An emptied window is of no use either; the error box says why.
            m_error = m_archive.errorString();
            m_contents->clear();
            m_page->clear();
            hide();
            return false;
        }
        m_page->clearHistory(); // the pages gone back to would be read from this file
        m_contents->clear();
        fillContents(m_contents, nullptr, m_archive.contents());
        m_contents->expandAll();
        setWindowTitle(m_archive.title().isEmpty() ? file : m_archive.title());
    }
    const QString page = topic.isEmpty() ? m_archive.defaultTopic() : topic;
    QString bare = page;
    if (bare.contains(QLatin1Char('#')))
        bare.truncate(bare.indexOf(QLatin1Char('#')));
    if (page.isEmpty() || !m_archive.contains(bare)) {
        m_error = page.isEmpty() ? QStringLiteral("文件中没有可以显示的页面。")
                                 : QStringLiteral("文件中没有页面“%1”。").arg(bare);
        return false;
    }
    const QUrl url(page);
    // Another file's page of the same name is not this one: load it again.
    const bool samePage = m_page->source().matches(url, QUrl::RemoveFragment);
    m_page->setSource(url);
    if (opening && samePage)
        m_page->reload();
    return true;
}

// The tree is no deeper than the contents (kMaxContentsDepth), so neither is this.
void HelpWindow::fillContents(QTreeWidget *tree, QTreeWidgetItem *parent, const QList<ContentsEntry> &entries)
{
    for (const ContentsEntry &entry : entries) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, entry.name);
        item->setData(0, Qt::UserRole, entry.local);
        fillContents(tree, item, entry.children);
    }
}

void HelpWindow::contentsClicked(QTreeWidgetItem *item)
{
    const QString local = item->data(0, Qt::UserRole).toString();
    if (!local.isEmpty())
        m_page->setSource(QUrl(local));
}

} // namespace hhctrl
