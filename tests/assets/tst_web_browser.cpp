// The help browser control: a web archive with its pictures, a plain page,
// Windows-form paths, and the "cannot display" page for anything unreadable,
// which never raises.
#include "platform/core/guard.h"
#include "platform/web/web_browser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using platform::WebBrowser;

namespace {
const QString kFixtures = QStringLiteral(ORAVIK_SOURCE_DIR "/tests/assets/fixtures/");
const QString kCannotDisplay = QStringLiteral("无法显示网页");
} // namespace

class tst_web_browser : public QObject {
    Q_OBJECT

private slots:
    void unreadablePageShowsCannotDisplay_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/help/bs/使用说明.mht");
        QTest::newRow("missing on drive C") << QStringLiteral("c:\\nowhere\\读者服务.mht");
        QTest::newRow("folder") << QDir::tempPath();
        QTest::newRow("empty path") << QString();
    }
    void unreadablePageShowsCannotDisplay()
    {
        QFETCH(QString, path);
        WebBrowser browser;
        try {
            browser.navigate(path);
        } catch (...) {
            QFAIL("navigate() raised");
        }
        QCOMPARE(browser.currentPath(), path);
        QVERIFY(browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(kCannotDisplay));
        if (!path.isEmpty())
            QVERIFY(browser.toPlainText().contains(path));
    }

    void showsArchiveWithItsPictures()
    {
        WebBrowser browser;
        browser.resize(590, 400);
        browser.navigate(kFixtures + QStringLiteral("page.mht"));
        QVERIFY(!browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(QStringLiteral("Hello 你好")));
        QCOMPARE(browser.currentPath(), kFixtures + QStringLiteral("page.mht"));

        // The document asks the control for each picture of the page.
        const QImage byLocation = browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/a.png"))).value<QImage>();
        QCOMPARE(byLocation.size(), QSize(2, 2));
        QCOMPARE(byLocation.pixelColor(0, 0), QColor(Qt::red));
        const QImage byId = browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("cid:pic2@x"))).value<QImage>();
        QCOMPARE(byId.size(), QSize(3, 1));
        QVERIFY(!browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/none.png"))).isValid());
        // Through the document, as layout asks, after the page's base is set.
        const QVariant shown = browser.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/a.png")));
        QCOMPARE(shown.value<QImage>().size(), QSize(2, 2));
    }

    void followsWindowsPathsAndRecoversFromErrors()
    {
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("drive_c/help"))));
        QVERIFY(QFile::copy(kFixtures + QStringLiteral("gb2312.mht"), prefix.filePath(QStringLiteral("drive_c/help/中文.mht"))));
        qputenv("WINEPREFIX", prefix.path().toLocal8Bit());

        WebBrowser browser;
        browser.navigate(QStringLiteral("C:\\help\\missing.mht"));
        QVERIFY(browser.showingErrorPage());
        browser.navigate(QStringLiteral("C:\\help\\中文.mht"));
        QVERIFY(!browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(QStringLiteral("中文页面")));
        QVERIFY(!browser.toPlainText().contains(kCannotDisplay));
        QCOMPARE(browser.currentPath(), QStringLiteral("C:\\help\\中文.mht"));
        qunsetenv("WINEPREFIX");
    }

    void showsPlainPageWithPictureBesideIt()
    {
        QTemporaryDir dir;
        QImage dot(4, 5, QImage::Format_RGB32);
        dot.fill(Qt::green);
        QVERIFY(dot.save(dir.filePath(QStringLiteral("dot.png"))));
        QFile page(dir.filePath(QStringLiteral("page.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>plain page</p><img src=\"dot.png\"></body></html>");
        page.close();

        WebBrowser browser;
        browser.navigate(page.fileName());
        QVERIFY(!browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(QStringLiteral("plain page")));
        const QVariant picture = browser.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("dot.png")));
        QCOMPARE(picture.value<QImage>().size(), QSize(4, 5));
    }

    // The help pages are set in 宋体: their bold headings take the bold Song face,
    // their body text keeps the light one.
    void boldSongTextInTheBoldSongFace()
    {
        QTemporaryDir dir;
        QFile page(dir.filePath(QStringLiteral("page.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><style>body { font-family: '\xe5\xae\x8b\xe4\xbd\x93', 'WenQuanYi Micro Hei'; }</style>"
                   "</head><body><h2>heading</h2><p>body text</p></body></html>");
        page.close();
        WebBrowser browser;
        browser.navigate(page.fileName());
        QVERIFY(!browser.showingErrorPage());
        const auto familiesOf = [&](const QString &text) {
            const QTextCursor found = browser.document()->find(text);
            return found.charFormat().fontFamilies().toStringList();
        };
        QCOMPARE(familiesOf(QStringLiteral("heading")).value(0), QStringLiteral("Noto Serif CJK SC"));
        QCOMPARE(familiesOf(QStringLiteral("heading")).value(1), QStringLiteral("宋体"));
        QCOMPARE(familiesOf(QStringLiteral("body text")).value(0), QStringLiteral("宋体"));
    }
};

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    tst_web_browser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_browser.moc"
