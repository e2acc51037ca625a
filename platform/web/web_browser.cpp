// The browser control on QTextBrowser: the page and what its references load
// come from HelpPage; links only move within the page.
#include "platform/web/web_browser.h"

#include "platform/core/paths.h"
#include "platform/doc/fonts.h"
#include "platform/doc/layout_limits.h"
#include "platform/doc/page_pictures.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QUrl>

namespace platform {

WebBrowser::WebBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &WebBrowser::onAnchorClicked);
}

void WebBrowser::navigate(const QString &windowsPath)
{
    m_path = windowsPath;
    m_error = false;
    m_page = windowsPath.isEmpty() ? HelpPage() : HelpPage::load(nativePath(windowsPath));
    if (windowsPath.isEmpty() || m_page.failed()) {
        showErrorPage(m_page.reason());
        return;
    }
    // A page the layout would never finish is not shown: the program would freeze.
    const QString refusal = layoutRefusal(
        m_page.html(), [this](int type, const QUrl &name) { return m_page.resource(type, name); }, m_page.baseUrl());
    if (!refusal.isEmpty()) {
        showErrorPage(refusal);
        return;
    }
    // Relative references of a plain page are files beside it.
    document()->setBaseUrl(m_page.baseUrl());
    setHtml(m_page.html());
    songFaces(document());
    verticalScrollBar()->setValue(0);
}

void WebBrowser::showErrorPage(const QString &reason)
{
    m_error = true;
    document()->setBaseUrl(QUrl());
    setHtml(QStringLiteral(
                "<html><head><title>无法显示网页</title></head><body>"
                "<h2>无法显示网页</h2>"
                "%1"
                "<hr><p>请尝试以下操作：</p><ul>"
                "<li>检查文件名和路径是否正确。</li>"
                "<li>确认该文件未被删除或移动。</li></ul>"
                "</body></html>")
                .arg(reason.isEmpty()
                         ? QStringLiteral("<p>您要查看的网页不可用。找不到文件：</p><p><b>%1</b></p>").arg(m_path.toHtmlEscaped())
                         : QStringLiteral("<p>您要查看的网页无法显示：</p><p><b>%1</b></p><p>%2</p>")
                               .arg(m_path.toHtmlEscaped(), reason.toHtmlEscaped())));
    songFaces(document());
}

QVariant WebBrowser::loadResource(int type, const QUrl &name)
{
    // Never the text browser's own loading: it reads whatever file a reference
    // names. The error page has no pictures; asked for one, it gives none.
    if (m_error)
        return type == QTextDocument::ImageResource ? QVariant(missingPicture()) : QVariant();
    return m_page.resource(type, name);
}

void WebBrowser::onAnchorClicked(const QUrl &link)
{
    // Only links within the page are followed.
    if (link.isRelative() && link.path().isEmpty() && !link.fragment().isEmpty())
        scrollToAnchor(link.fragment());
}

} // namespace platform
