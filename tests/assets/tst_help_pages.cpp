// The delivered help pages: each of the four web archives the main windows
// open is readable, has its page, every picture the page shows is in the
// archive and decodes, and the browser shows it.
#include "platform/core/guard.h"
#include "platform/web/mhtml.h"
#include "platform/web/web_browser.h"
#include "tests/support/test_main.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using platform::MhtmlDocument;

class tst_help_pages : public QObject {
    Q_OBJECT

private slots:
    void pagesAreCompleteArchives_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("phrase"); // something the page must explain
        QTest::addColumn<int>("pictures");
        QTest::newRow("written manual") << QStringLiteral("bs/使用说明.mht") << QStringLiteral("温故知新") << 3;
        QTest::newRow("written service") << QStringLiteral("bs/读者服务.mht") << QStringLiteral("联系我们") << 1;
        QTest::newRow("operation manual") << QStringLiteral("sj/使用说明.mht") << QStringLiteral("考生文件夹") << 4;
        QTest::newRow("operation service") << QStringLiteral("sj/读者服务.mht") << QStringLiteral("联系我们") << 1;
    }
    void pagesAreCompleteArchives()
    {
        QFETCH(QString, file);
        QFETCH(QString, phrase);
        QFETCH(int, pictures);
        QFile f(QStringLiteral(ORAVIK_BIN_DIR "/help/") + file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const MhtmlDocument doc = MhtmlDocument::read(f.readAll());
        QVERIFY(doc.html.contains(QLatin1String("<h1>")));
        QVERIFY(doc.html.contains(phrase));

        static const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
        int shown = 0;
        for (auto it = img.globalMatch(doc.html); it.hasNext(); ++shown) {
            const QString ref = it.next().captured(1);
            QImage image;
            QVERIFY2(image.loadFromData(doc.resource(ref)), qPrintable(ref));
            QVERIFY(image.width() <= 560); // fits the 590-pixel browser
        }
        QCOMPARE(shown, pictures);
        // Pictures are named both ways, by location and by content ID.
        QCOMPARE(doc.resources.size(), 2 * pictures);

        // The browser lays it out: it is well within what a page may ask of the layout.
        platform::WebBrowser browser;
        browser.navigate(f.fileName());
        QVERIFY(!browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(phrase));
    }

    void browserShowsTheManual()
    {
        platform::WebBrowser browser;
        browser.resize(590, 400);
        browser.navigate(QStringLiteral(ORAVIK_BIN_DIR "/help/bs/使用说明.mht"));
        QVERIFY(!browser.showingErrorPage());
        QVERIFY(browser.toPlainText().contains(QStringLiteral("笔试模拟系统 使用说明")));
    }
};

ORAVIK_TEST_MAIN(tst_help_pages)

#include "tst_help_pages.moc"
