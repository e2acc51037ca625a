// The browser control on QTextBrowser: web archives are parsed by MhtmlDocument
// and their pictures served from it; links only move within the page.
#include "platform/web/web_browser.h"

#include "platform/core/paths.h"
#include "platform/doc/rvstyle.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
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
    m_archive = MhtmlDocument();
    m_error = false;

    const QString path = nativePath(windowsPath);
    const QFileInfo info(path);
    QFile file(path);
    if (windowsPath.isEmpty() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        showErrorPage();
        return;
    }
    const QByteArray data = file.readAll();
    m_archive = MhtmlDocument::read(data);
    // Relative references of a plain page are files beside it.
    document()->setBaseUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    setHtml(m_archive.html);
    songFaces(document());
    verticalScrollBar()->setValue(0);
}

void WebBrowser::showErrorPage()
{
    m_error = true;
    document()->setBaseUrl(QUrl());
    setHtml(QStringLiteral(
                "<html><head><title>无法显示网页</title></head><body>"
                "<h2>无法显示网页</h2>"
                "<p>您要查看的网页不可用。找不到文件：</p><p><b>%1</b></p>"
                "<hr><p>请尝试以下操作：</p><ul>"
                "<li>检查文件名和路径是否正确。</li>"
                "<li>确认该文件未被删除或移动。</li></ul>"
                "</body></html>")
                .arg(m_path.toHtmlEscaped()));
    songFaces(document());
}

QVariant WebBrowser::loadResource(int type, const QUrl &name)
{
    if (m_error)
        return {};
    if (type == QTextDocument::ImageResource && !m_archive.resources.isEmpty()) {
        // Pictures of a web archive come from the archive only.
        QImage image;
        if (image.loadFromData(m_archive.resource(name.toString())))
            return image;
        return {};
    }
    return QTextBrowser::loadResource(type, name);
}

void WebBrowser::onAnchorClicked(const QUrl &link)
{
    // Only links within the page are followed.
    if (link.isRelative() && link.path().isEmpty() && !link.fragment().isEmpty())
        scrollToAnchor(link.fragment());
}

} // namespace platform
