// The help browser control: a web archive with its pictures, a plain page,
// Windows-form paths, and the "cannot display" page for anything unreadable or
// that the layout would never finish, which never raises.
#include "platform/core/guard.h"
#include "platform/doc/page_pictures.h"
#include "platform/web/web_browser.h"
#include "tests/support/costly_pictures.h"
#include "tests/support/layout_bombs.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QtEndian>
#include <QBuffer>
#include <QTextDocument>

#include <sys/stat.h>

using platform::WebBrowser;

namespace {
const QString kFixtures = QStringLiteral(ORAVIK_SOURCE_DIR "/tests/assets/fixtures/");
const QString kCannotDisplay = QStringLiteral("无法显示网页");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The same references as a plain page and as a web archive whose page names
// them (it has one picture part of its own, "own.png", 2 by 3 pixels).
QByteArray pageReferring(const QStringList &references, bool archive)
{
    QByteArray body = "<html><head>";
    for (const QString &reference : references)
        body += "<link rel=\"stylesheet\" href=\"" + reference.toUtf8() + "\">";
    body += "</head><body><p>page</p>";
    for (const QString &reference : references)
        body += "<img src=\"" + reference.toUtf8() + "\"><table background=\"" + reference.toUtf8()
            + "\"><tr><td>x</td></tr></table>";
    body += "</body></html>";
    if (!archive)
        return body;
    QImage own(2, 3, QImage::Format_RGB32);
    own.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    own.save(&buffer, "PNG");
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Type: text/html; charset=utf-8\r\nContent-Location: file:///C:/help/page.htm\r\n\r\n"
        + body + "\r\n--b\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
                 "Content-Location: file:///C:/help/own.png\r\n\r\n"
        + png.toBase64() + "\r\n--b--\r\n";
}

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
        // A picture the archive lacks shows as the see-through placeholder.
        QCOMPARE(browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/none.png"))).value<QImage>(),
                 platform::missingPicture());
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

    // A help page loads nothing but its own parts (an archive's parts; the
    // files in a plain page's folder): not a picture lying beside its folder,
    // reached by an absolute path, by "..", or by a link in the folder, and
    // never /dev/zero or a pipe, which would be read without end or wait for
    // ever. The document's own picture handler reads the file a reference
    // names when it gets no picture; it must not get the chance.
    void referencesLoadNothingOutsideThePage_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("reference"); // %1: the folder beside the page's
        const QStringList references = {
            QStringLiteral("file:///dev/zero"), QStringLiteral("/dev/zero"), QStringLiteral("zero.png"),
            QStringLiteral("pipe.png"), QStringLiteral("file://%1/outside.png"), QStringLiteral("%1/outside.png"),
            QStringLiteral("../outside.png"), QStringLiteral("away.png"), QStringLiteral("http://localhost:9/outside.png"),
        };
        for (const bool archive : {false, true})
            for (const QString &reference : references)
                QTest::addRow("%s %s", archive ? "archive" : "plain page", qPrintable(reference))
                    << archive << reference;
    }
    void referencesLoadNothingOutsideThePage()
    {
        QFETCH(bool, archive);
        QFETCH(QString, reference);
        QTemporaryDir dir;
        const QString help = dir.filePath(QStringLiteral("help"));
        QVERIFY(QDir().mkpath(help));
        QImage outside(7, 9, QImage::Format_RGB32);
        outside.fill(Qt::red);
        QVERIFY(outside.save(dir.filePath(QStringLiteral("outside.png"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), help + QStringLiteral("/zero.png")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside.png")), help + QStringLiteral("/away.png")));
        QCOMPARE(mkfifo(QFile::encodeName(help + QStringLiteral("/pipe.png")).constData(), 0600), 0);
        const QString named = reference.contains(QLatin1String("%1")) ? reference.arg(dir.path()) : reference;
        const QString page = help + (archive ? QStringLiteral("/page.mht") : QStringLiteral("/page.htm"));
        writeFile(page, pageReferring({named, QStringLiteral("own.png")}, archive));

        WebBrowser browser;
        browser.resize(590, 400);
        QElapsedTimer clock;
        clock.start();
        browser.navigate(page);
        (void)browser.document()->size(); // lays out, asking for every picture
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(QStringLiteral("page")));

        const QUrl url(named);
        const QImage shown = browser.document()->resource(QTextDocument::ImageResource, url).value<QImage>();
        QCOMPARE(shown, platform::missingPicture());
        QVERIFY(!browser.loadResource(QTextDocument::StyleSheetResource, url).isValid());
        // The page's own picture still shows.
        const QImage own = browser.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("own.png"))).value<QImage>();
        QCOMPARE(own.size(), archive ? QSize(2, 3) : QSize(1, 1));
    }

    // A page file that is no regular file, or is too large, is refused at once
    // with the "cannot display" page saying why; nothing is read without end.
    void pageFileRefusedQuickly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to /dev/zero") << "zero" << QStringLiteral("它不是普通文件。");
        QTest::newRow("pipe") << "pipe" << QStringLiteral("它不是普通文件。");
        QTest::newRow("over 16 MB") << "large" << QStringLiteral("网页文件超过 16 MB。");
        QTest::newRow("too many parts") << "parts" << QStringLiteral("网页文件包含的部分太多。");
    }
    void pageFileRefusedQuickly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("使用说明.mht"));
        if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), page));
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(mkfifo(QFile::encodeName(page).constData(), 0600), 0);
        } else if (kind == QLatin1String("large")) {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(platform::HelpPage::MaxFileBytes + 1)); // sparse: no time to write
        } else {
            writeFile(page, "Content-Type: multipart/related; boundary=b\r\n\r\n" + QByteArray("--b\r\n\r\nx\r\n").repeated(5000));
        }
        WebBrowser browser;
        QElapsedTimer clock;
        clock.start();
        browser.navigate(page);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(kCannotDisplay));
        QVERIFY2(browser.toPlainText().contains(reason), qPrintable(browser.toPlainText()));
        QVERIFY(browser.toPlainText().contains(page));
    }

    // Pictures are decoded only when what they declare fits: a few bytes may
    // claim a picture of gigabytes, or a JPEG hundreds of passes over it.
    void picturesDeclaringHugeCostsAreNotDecoded_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QByteArray bitmap(54, '\0');
        bitmap[0] = 'B';
        bitmap[1] = 'M';
        qToLittleEndian<qint32>(54, bitmap.data() + 10);
        qToLittleEndian<qint32>(40, bitmap.data() + 14);
        qToLittleEndian<qint32>(30000, bitmap.data() + 18); // 30000 by 30000 pixels, 24 bits each
        qToLittleEndian<qint32>(30000, bitmap.data() + 22);
        bitmap[26] = 1;
        bitmap[28] = 24;
        QTest::newRow("bitmap of 30000 by 30000") << bitmap;
        QTest::newRow("JPEG of 200 scans") << testing_support::manyScanJpeg(QSize(2048, 2048), 200);
    }
    void picturesDeclaringHugeCostsAreNotDecoded()
    {
        QFETCH(QByteArray, picture);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("huge.bin")), picture);
        writeFile(dir.filePath(QStringLiteral("page.htm")), "<p>page</p><img src=\"huge.bin\">");
        platform::HelpPage page = platform::HelpPage::load(dir.filePath(QStringLiteral("page.htm")));
        QVERIFY(!page.failed());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(page.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("huge.bin"))).value<QImage>(),
                 platform::missingPicture());
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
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
    // A page whose layout would freeze the program shows the "cannot display"
    // page with the reason, at once; a style sheet beside a plain page counts
    // as the browser would apply it. The browser shows the next page as ever.
    void pageTheLayoutWouldNotFinishIsRefused_data()
    {
        testing_support::addLayoutBombRows();
        QTest::newRow("huge padding from the page's style sheet")
            << QByteArray("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"></head>"
                          "<body><table><tr><td>x</td></tr></table>")
            << QStringLiteral("单元格内边距为 1000000000 像素");
    }
    void pageTheLayoutWouldNotFinishIsRefused()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("page.htm")), html);
        writeFile(dir.filePath(QStringLiteral("style.css")), "td { padding: 1000000000px }");
        WebBrowser browser;
        browser.resize(590, 400);
        browser.show();
        QElapsedTimer clock;
        clock.start();
        browser.navigate(dir.filePath(QStringLiteral("page.htm")));
        QCoreApplication::processEvents(); // painted
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(kCannotDisplay));
        QVERIFY2(browser.toPlainText().contains(reason), qPrintable(browser.toPlainText()));

        browser.navigate(kFixtures + QStringLiteral("page.mht"));
        QVERIFY(!browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(QStringLiteral("Hello 你好")));
    }
};

ORAVIK_TEST_MAIN(tst_web_browser)

#include "tst_web_browser.moc"
