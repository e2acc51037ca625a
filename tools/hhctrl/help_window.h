// The help control's window: the contents tree of a compiled help file on the
// left, its pages on the right, pictures and links resolved inside the file.
#pragma once

#include "chm_archive.h"

#include <QTextBrowser>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace hhctrl {

class ChmBrowser : public QTextBrowser {
    Q_OBJECT
public:
    ChmBrowser(const ChmArchive &archive, QWidget *parent);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    const ChmArchive &m_archive;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();

    // Opens the file and shows the topic (its default topic when empty);
    // false when the file cannot be opened or has no such page.
    bool showTopic(const QString &file, const QString &topic);

private:
    void fillContents(QTreeWidgetItem *parent, const QList<ContentsEntry> &entries);
    void contentsClicked(QTreeWidgetItem *item);

    ChmArchive m_archive;
    QTreeWidget *m_contents;
    ChmBrowser *m_page;
};

} // namespace hhctrl
