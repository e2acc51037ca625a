// A help page as the help browser shows it: a web archive (.mht) or a plain
// page, read with a cap, and what the page's references may load. A web
// archive's references load only its own parts; a plain page's only regular
// files in its own folder. Nothing else is read, whatever a reference names
// (file:///dev/zero, an absolute path, "..", another scheme). Widget-free.
#pragma once

#include "platform/doc/page_pictures.h"
#include "platform/web/mhtml.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace platform {

class HelpPage {
public:
    // A page file, and a file a plain page shows, is read up to this size.
    static constexpr qint64 MaxFileBytes = qint64(16) << 20;
    // Pictures: each one's pixels, and all of a page's pictures together
    // (HelpPagePictures, page_pictures.h).
    static constexpr qint64 MaxPicturePixels = HelpPagePictures.maxPicturePixels;
    static constexpr qint64 MaxPagePixels = HelpPagePictures.maxTotalPixels;

    // Reads the page file at nativePath. A missing file, anything that is not a
    // regular file and a page over the limits give a failed page.
    static HelpPage load(const QString &nativePath);
    // A page already in memory; a plain page's own files lie in folder (a
    // native path; empty: it has none).
    static HelpPage fromData(const QByteArray &data, const QString &folder = QString());

    bool failed() const { return m_failed; }
    // Why a page that was found was refused; empty for a missing file.
    QString reason() const { return m_reason; }
    QString html() const { return m_archive.html; }
    // The base of a plain page's relative references (its file); empty otherwise.
    QUrl baseUrl() const;
    const MhtmlDocument &archive() const { return m_archive; }

    // What a reference of the page loads, as QTextDocument asks for it: a
    // picture as a QImage (QTextDocument::ImageResource), missingPicture()
    // (page_pictures.h) when it is not the page's own or cannot be shown; a
    // style sheet as its bytes (StyleSheetResource); a null QVariant for
    // anything else.
    QVariant resource(int type, const QUrl &name);

private:
    QByteArray ownBytes(const QUrl &name) const;

    MhtmlDocument m_archive;
    bool m_isArchive = false;
    QString m_folder; // canonical folder of a plain page; empty: no files
    QString m_file;   // the plain page's own file
    bool m_failed = false;
    QString m_reason;
    PictureBudget m_pictures{HelpPagePictures}; // what the pictures given out so far cost
};

} // namespace platform
