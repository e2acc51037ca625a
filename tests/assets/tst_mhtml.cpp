// The web archive reader on small fixtures: the page and its parts, transfer
// encodings, character sets, how page references find their parts, and input
// that is not a proper archive.
#include "platform/core/guard.h"
#include "platform/web/mhtml.h"
#include "platform/web/mime_parts.h"
#include "tests/support/test_main.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>

using platform::MhtmlDocument;

namespace {

// Reads a fixture file from the source tree; a missing fixture stops the whole test run through
// qFatal instead of failing only one test.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ORAVIK_SOURCE_DIR "/tests/assets/fixtures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// A web archive: the page, then `parts` parts, each with a Content-Type header
// when typed, and a picture nested `depth` multiparts deep.
QByteArray archive(int parts, bool typed, int depth = 0)
{
    // The outer multipart/related header comes first, then the page as the first part. With n
    // parts the message has n + 2 boundary lines (the page's, one per part and the closing
    // "--b--"). When typed it also has n + 2 Content-Type headers (the outer one, the page's and
    // one per part). The limit rows below rely on both counts.
    QByteArray out = "Content-Type: multipart/related; boundary=b\r\n\r\n"
                     "--b\r\nContent-Type: text/html\r\n\r\n<p>page</p>\r\n";
    for (int i = 0; i < parts; ++i)
        out += typed ? "--b\r\nContent-Type: text/plain\r\n\r\nx\r\n" : "--b\r\n\r\nx\r\n";
    // Each level opens a multipart/mixed with boundary "n<level>" and at once its first delimiter,
    // so the next level's header is that part's header. For depth 2 the text part sits inside n1,
    // inside n0, inside b.
    if (depth > 0) {
        out += "--b\r\n";
        for (int level = 0; level < depth; ++level)
            out += "Content-Type: multipart/mixed; boundary=n" + QByteArray::number(level) + "\r\n\r\n--n"
                + QByteArray::number(level) + "\r\n";
        // The innermost part is the only one with a Content-Location, so finding "deep.txt" among
        // the resources shows the deepest level was kept. The nested multiparts get no closing
        // lines of their own; only the outer one is closed.
        out += "Content-Type: text/plain\r\nContent-Location: deep.txt\r\n\r\ndeep\r\n";
    }
    return out + "--b--\r\n";
}

// Gives an invalid QSize when the bytes do not decode as a picture, including empty bytes, so a
// reference that finds nothing compares equal to the "none" rows.
QSize imageSize(const QByteArray &bytes)
{
    QImage image;
    return image.loadFromData(bytes) ? image.size() : QSize();
}

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows that QFETCH reads in the
// slot of the same name without the suffix.
class tst_mhtml : public QObject {
    Q_OBJECT

private slots:
    void readsPageAndParts()
    {
        const MhtmlDocument doc = MhtmlDocument::read(fixture("page.mht"));
        QCOMPARE(doc.location, QStringLiteral("http://x.example/doc/page.htm"));
        // Quoted-printable: "=3D", UTF-8 escapes and the soft line break.
        QVERIFY2(doc.html.contains(QStringLiteral("<p class=\"t\">Hello 你好, a line that is long enough to need a soft break.</p>")),
                 qPrintable(doc.html));
        // No soft line break sequence may be left behind by the quoted-printable decoding.
        QVERIFY(!doc.html.contains(QLatin1String("=\r\n")));
        // The page is not among its own resources; every other part is, once
        // under its location and once under its content ID.
        QCOMPARE(doc.resources.size(), 3);
        QVERIFY(doc.resources.contains(QStringLiteral("http://x.example/doc/images/a.png")));
        QVERIFY(doc.resources.contains(QStringLiteral("cid:pic2@x")));
        // Resources keep their raw bytes, CRLF line end included; only the page is turned into a
        // QString.
        QCOMPARE(doc.resources.value(QStringLiteral("http://x.example/doc/style.css")),
                 QByteArray("p { color: red; } /* \xC3\xA9 */\r\n"));
    }

    void referencesFindTheirParts_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QSize>("size"); // of the picture found; invalid: nothing found
        const QSize red(2, 2), blue(3, 1), none;
        QTest::newRow("relative") << QStringLiteral("images/a.png") << red;
        QTest::newRow("absolute") << QStringLiteral("http://x.example/doc/images/a.png") << red;
        QTest::newRow("dot-dot") << QStringLiteral("../doc/images/a.png") << red;
        QTest::newRow("file name only") << QStringLiteral("a.png") << red;
        QTest::newRow("resolved local file") << QStringLiteral("file:///tmp/help/images/a.png") << red;
        QTest::newRow("cid") << QStringLiteral("cid:pic2@x") << blue;
        QTest::newRow("cid in brackets") << QStringLiteral("cid:<pic2@x>") << blue;
        QTest::newRow("missing part") << QStringLiteral("images/missing.png") << none;
        QTest::newRow("missing cid") << QStringLiteral("cid:nothing@x") << none;
        // A content ID without its "cid:" prefix is expected to find nothing, so a bare ID is not
        // treated like a file name.
        QTest::newRow("cid is no file name") << QStringLiteral("pic2@x") << none;
        QTest::newRow("empty") << QString() << none;
    }
    void referencesFindTheirParts()
    {
        QFETCH(QString, reference);
        QFETCH(QSize, size);
        const MhtmlDocument doc = MhtmlDocument::read(fixture("page.mht"));
        // hasResource and resource must agree: a row that finds nothing gets false here and,
        // below, bytes that do not decode.
        QCOMPARE(doc.hasResource(reference), size.isValid());
        QCOMPARE(imageSize(doc.resource(reference)), size);
    }

    // The page part is base64 in gb2312; the decoded text must come out as a proper QString, and
    // with no other parts the resource map stays empty.
    void decodesBase64PageInItsCharacterSet()
    {
        const MhtmlDocument doc = MhtmlDocument::read(fixture("gb2312.mht"));
        QVERIFY2(doc.html.contains(QStringLiteral("<h1>帮助</h1><p>中文页面</p>")), qPrintable(doc.html));
        QCOMPARE(doc.location, QStringLiteral("file:///C:/help/gb.htm"));
        QVERIFY(doc.resources.isEmpty());
    }

    // With no HTML part the page is empty, yet the archive's other parts can still be looked up by
    // file name.
    void archiveWithoutPageGivesEmptyPage()
    {
        const MhtmlDocument doc = MhtmlDocument::read(fixture("no_html.mht"));
        QVERIFY(doc.html.isEmpty());
        QCOMPARE(imageSize(doc.resource(QStringLiteral("only.png"))), QSize(2, 2));
    }

    void plainPageIsTakenAsIs_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("html");
        QTest::newRow("utf-8 page") << QByteArray("<html><body>\xE4\xBD\xA0</body></html>")
                                    << QStringLiteral("<html><body>你</body></html>");
        QTest::newRow("meta charset") << QByteArray("<html><head><meta charset=gb2312></head>\xC4\xE3</html>")
                                      << QStringLiteral("<html><head><meta charset=gb2312></head>你</html>");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    // Input with no MIME headers is taken as the page itself, decoded as UTF-8 unless a meta
    // charset names another encoding; empty input gives an empty page.
    void plainPageIsTakenAsIs()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, html);
        const MhtmlDocument doc = MhtmlDocument::read(input);
        QCOMPARE(doc.html, html);
        QVERIFY(doc.resources.isEmpty());
    }

    // The parser keeps about a kilobyte for each part: a small file of many
    // tiny parts would cost hundreds of megabytes, so it is refused before it is
    // parsed; parts nested too deep are left out. Within the limits a message
    // is read.
    void partsBeyondTheLimitsAreRefused_data()
    {
        // "refused" means read() set a refusal text and dropped the page; "deepPartKept" means the
        // nested "deep.txt" part reached the resources.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("deepPartKept");
        using platform::MaxMimeDelimiters;
        using platform::MaxMimeTypes;
        // The page's own delimiter, its type and the closing line count too.
        QTest::newRow("untyped parts at the limit") << archive(MaxMimeDelimiters - 2, false) << false << false;
        // One part more pushes the boundary count, or in the typed row the Content-Type count, one
        // past its limit, and the whole message is refused.
        QTest::newRow("one untyped part more") << archive(MaxMimeDelimiters - 1, false) << true << false;
        QTest::newRow("typed parts at the limit") << archive(MaxMimeTypes - 2, true) << false << false;
        QTest::newRow("one typed part more") << archive(MaxMimeTypes - 1, true) << true << false;
        // Depth MaxMimeDepth - 1 is the deepest level still kept. At MaxMimeDepth the deep part is
        // left out but the page is still read; at 20000 levels the message is expected to be
        // refused outright.
        QTest::newRow("nested as deep as kept") << archive(0, false, platform::MaxMimeDepth - 1) << false << true;
        QTest::newRow("nested deeper") << archive(0, false, platform::MaxMimeDepth) << false << false;
        QTest::newRow("nested 20000 deep") << archive(0, false, 20000) << true << false;
        // The size limit applies whatever the bytes are; here they are only newlines.
        QTest::newRow("over the size") << QByteArray(MhtmlDocument::MaxBytes + 1, '\n') << true << false;
    }
    void partsBeyondTheLimitsAreRefused()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, refused);
        QFETCH(bool, deepPartKept);
        // The time bound checks that the limits are applied before the costly part of parsing, not
        // after it.
        QElapsedTimer clock;
        clock.start();
        const MhtmlDocument doc = MhtmlDocument::read(input);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(!doc.refusal.isEmpty(), refused);
        QCOMPARE(doc.html.contains(QLatin1String("<p>page</p>")), !refused);
        QCOMPARE(doc.resources.contains(QStringLiteral("deep.txt")), deepPartKept);
        // Even when nothing is refused, the resource map never grows past MaxMimeParts entries.
        QVERIFY(doc.resources.size() <= platform::MaxMimeParts);
    }

    // Damaged archives are read as far as they go; nothing crashes or throws.
    void damagedArchivesReadAsFarAsTheyGo_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("htmlPart");
        const QByteArray page = fixture("page.mht");
        // The cut falls ten bytes into the first picture's base64 body. The page part before it
        // must still be read whole.
        QTest::newRow("cut in the first picture") << page.left(page.indexOf("iVBOR") + 10)
                                                  << QStringLiteral("Hello 你好");
        QTest::newRow("no closing boundary")
            << QByteArray("Content-Type: multipart/related; boundary=x\r\n\r\n--x\r\nContent-Type: text/html\r\n\r\n<p>cut")
            << QStringLiteral("<p>cut");
        // The header names boundary x, but the body only uses y, so no part is found and the page
        // text must not appear.
        QTest::newRow("unknown boundary")
            << QByteArray("Content-Type: multipart/related; boundary=x\r\n\r\n--y\r\nContent-Type: text/html\r\n\r\n<p>lost</p>\r\n--y--\r\n")
            << QString();
        QTest::newRow("bad base64")
            << QByteArray("Content-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n\r\n!!!*** not base64 ***\r\n")
            << QString();
        QTest::newRow("headers only") << QByteArray("Content-Type: multipart/related; boundary=x\r\n") << QString();
    }
    void damagedArchivesReadAsFarAsTheyGo()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, htmlPart);
        const MhtmlDocument doc = MhtmlDocument::read(input);
        // An empty expectation means only that no page markup was produced from the damaged input.
        if (htmlPart.isEmpty())
            QVERIFY(!doc.html.contains(QLatin1String("<p>")));
        else
            QVERIFY2(doc.html.contains(htmlPart), qPrintable(doc.html));
    }
};

ORAVIK_TEST_MAIN(tst_mhtml)

#include "tst_mhtml.moc"
