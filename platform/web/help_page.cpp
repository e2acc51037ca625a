// A help page read with a cap, and the answers its references get from the
// page's own parts or folder.
#include "platform/web/help_page.h"

#include "platform/core/whole_file.h"
#include "platform/doc/page_pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

namespace platform {

HelpPage HelpPage::load(const QString &nativePath)
{
    const CappedRead read = readFileCapped(nativePath, MaxFileBytes);
    if (!read.ok()) {
        HelpPage page;
        page.m_failed = true;
        if (read.outcome == CappedRead::TooLarge)
            page.m_reason = QStringLiteral("网页文件超过 %1 MB。").arg(MaxFileBytes >> 20);
        else if (read.outcome == CappedRead::NotAFile && QFileInfo::exists(nativePath))
            page.m_reason = QStringLiteral("它不是普通文件。");
        return page;
    }
    const QFileInfo info(nativePath);
    HelpPage page = fromData(read.data, info.canonicalPath());
    page.m_file = info.canonicalFilePath();
    return page;
}

HelpPage HelpPage::fromData(const QByteArray &data, const QString &folder)
{
    HelpPage page;
    page.m_archive = MhtmlDocument::read(data);
    page.m_isArchive = page.m_archive.isArchive;
    if (!page.m_archive.refusal.isEmpty()) {
        page.m_failed = true;
        page.m_reason = page.m_archive.refusal;
        return page;
    }
    if (!page.m_isArchive && !folder.isEmpty())
        page.m_folder = QDir(folder).canonicalPath();
    return page;
}

QUrl HelpPage::baseUrl() const
{
    return m_file.isEmpty() || m_isArchive ? QUrl() : QUrl::fromLocalFile(m_file);
}

QVariant HelpPage::resource(int type, const QUrl &name)
{
    if (type == QTextDocument::ImageResource)
        return pictureResource(m_failed ? QImage() : m_pictures.decode(ownBytes(name)));
    if (type == QTextDocument::StyleSheetResource && !m_failed) {
        const QByteArray bytes = ownBytes(name);
        if (!bytes.isEmpty())
            return bytes;
    }
    return {};
}

// The bytes a reference names among the page's own: a part of the archive, or
// a regular file in a plain page's folder or below it, links resolved.
QByteArray HelpPage::ownBytes(const QUrl &name) const
{
    if (m_isArchive)
        return m_archive.resource(name.toString());
    if (m_folder.isEmpty())
        return {};
    QUrl url = name;
    if (url.isRelative())
        url = QUrl::fromLocalFile(m_folder + QLatin1Char('/')).resolved(url);
    if (!url.isLocalFile())
        return {};
    const QFileInfo info(url.toLocalFile());
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(m_folder + QLatin1Char('/')))
        return {};
    const CappedRead read = readFileCapped(canonical, MaxFileBytes);
    return read.ok() ? read.data : QByteArray();
}

} // namespace platform
