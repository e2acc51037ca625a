// The browser control of the main windows: shows the help pages, web archives
// (.mht) with their pictures or plain pages (.htm). A page that cannot be read
// shows the browser's own "cannot display" page; navigate() never raises.
#pragma once

#include "platform/web/mhtml.h"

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
    void showErrorPage();
    void onAnchorClicked(const QUrl &link);

    QString m_path;
    MhtmlDocument m_archive;
    bool m_error = false;
};

} // namespace platform
