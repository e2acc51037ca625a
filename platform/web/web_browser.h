// The browser control of the main windows: shows the help pages, web archives
// (.mht) with their pictures or plain pages (.htm). A page that cannot be read
// or is refused (help_page.h, or its layout: layout_limits.h) shows the
// browser's own "cannot display" page; navigate() never raises. The page's
// references load only what HelpPage allows: its own parts, never another file.
#pragma once

#include "platform/web/help_page.h"

#include <QTextBrowser>

namespace platform {

class WebBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr);

    void navigate(const QString &windowsPath);
    QString currentPath() const { return m_path; }
    // True while the "cannot display" page is shown.
    bool showingErrorPage() const { return m_error; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    // reason: why a page that was found is not shown; empty for a missing file.
    void showErrorPage(const QString &reason);
    void onAnchorClicked(const QUrl &link);

    QString m_path;
    HelpPage m_page;
    bool m_error = false;
};

} // namespace platform
