// The help control's window: the contents tree of a compiled help file on the
// left, its pages on the right, pictures and links resolved inside the file.
#pragma once

#include "platform/help/hhctrl/chm_archive.h"

#include "platform/doc/page_pictures.h"

#include <QTextBrowser>
#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace hhctrl {

// Shows pages of the help file only: whatever a page points at, nothing outside
// the file's own entries is loaded (web links still go to the desktop's browser).
// A page refused before layout (platform/doc/layout_limits.h) shows only why.
// Each page's pictures spend the help pages' picture budget, as the help
// browser's do (platform/doc/page_pictures.h).
class ChmBrowser : public QTextBrowser {
    Q_OBJECT
public:
    // An entry of the help file by its path ("/..."): its bytes, or empty with
    // why it could not be read in unreadable (empty when the file has no such entry).
    using EntryReader = std::function<QByteArray(const QString &path, QString *unreadable)>;

    ChmBrowser(EntryReader entries, QWidget *parent);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    EntryReader m_entries;
    platform::PictureBudget m_pictures{platform::HelpPagePictures}; // of the page shown
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();

    // Opens the file and shows the topic (its default topic when empty);
    // false when the file cannot be opened or has no such page (errorString()).
    bool showTopic(const QString &file, const QString &topic);
    QString errorString() const { return m_error; }
    // The last failure was this control's: its reader could not be started.
    bool readerUnavailable() const { return m_archive.readerUnavailable(); }

    // The entries as items of the tree, nested as they are.
    static void fillContents(QTreeWidget *tree, QTreeWidgetItem *parent, const QList<ContentsEntry> &entries);

private:
    void contentsClicked(QTreeWidgetItem *item);

    ChmArchive m_archive;
    QTreeWidget *m_contents;
    ChmBrowser *m_page;
    QString m_error;
};

} // namespace hhctrl
