// Stored documents read into documents ready to be laid out: the format told
// from the text (HTML, RTF, plain), the text of a blob column, the font and
// margin kept, and bold Song runs drawn in the bold Song face.

#include "platform/doc/document_reader.h"
#include "platform/doc/fonts.h"
#include "platform/doc/rvstyle.h"
#include "tests/support/costly_pictures.h"
#include "tests/support/test_main.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

class tst_document_reader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void formatDetection_data();
    void formatDetection();
    void blobColumnText_data();
    void blobColumnText();
    void boldSongRunsOfDocuments_data();
    void boldSongRunsOfDocuments();
};

void tst_document_reader::initTestCase() { platform::installFontSubstitutes(); }

void tst_document_reader::formatDetection_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("firstWordBold");

    QTextDocument rich;
    rich.setHtml(QStringLiteral("<b>粗体</b> text"));
    QTest::newRow("html tag") << QStringLiteral("<html><body><p>以下叙述中<b>正确</b>的是</p></body></html>")
                              << "以下叙述中正确的是" << false;
    QTest::newRow("html as Qt writes it") << rich.toHtml() << "粗体 text" << true;
    QTest::newRow("rtf") << "{\\rtf1 {\\b bold} rest}" << "bold rest" << true;
    QTest::newRow("rtf after white space") << "\r\n {\\rtf1\\b x}" << "x" << true;
    QTest::newRow("rtf that mentions html") << "{\\rtf1 <b>not bold</b>}" << "<b>not bold</b>" << false;
    QTest::newRow("plain text") << "int a = 1;\nint b = 2;" << "int a = 1;\nint b = 2;" << false;
    QTest::newRow("plain C++ with a tag-like comparison") << "if (a<b && c>d) x = 1;" << "if (a<b && c>d) x = 1;" << false;
    QTest::newRow("plain include of <map>") << "#include <map>\nusing namespace std;" << "#include <map>\nusing namespace std;" << false;
    QTest::newRow("plain text starting like rtf without the word") << "{\\rt" << "{\\rt" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void tst_document_reader::formatDetection()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(bool, firstWordBold);
    const auto doc = platform::readDocument(content, platform::RVStyle().defaultFont(), 5);
    QCOMPARE(doc->toPlainText(), text);
    if (!text.isEmpty()) {
        QTextCursor at(doc.get());
        at.setPosition(1);
        QCOMPARE(at.charFormat().fontWeight() >= QFont::Bold, firstWordBold);
    }
    // Plain text shows as written; every document keeps the font and margin
    // it was read with (text style 0's face and size, the views' margins).
    QCOMPARE(doc->defaultFont().family(), QStringLiteral("宋体"));
    QCOMPARE(doc->defaultFont().pointSize(), 9);
    QCOMPARE(doc->documentMargin(), 5.0);
}

// A blob column's RTF is taken byte for byte, as the RTF reader reads it:
// binary picture data (\bin) inside it is not text in any encoding. Any other
// bytes are UTF-8 text.
void tst_document_reader::blobColumnText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // of the document read from them
    const QByteArray png = testing_support::plainPng(QSize(3, 2));
    QTest::newRow("RTF with binary picture data")
        << "{\\rtf1{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}ok}"
        << QString(QChar::ObjectReplacementCharacter) + QStringLiteral("ok");
    QTest::newRow("RTF after white space, escapes and raw UTF-8")
        << QByteArray("\r\n {\\rtf1\\ansicpg936 \\'d6\\'d0\xe6\x96\x87}") << QStringLiteral("中文");
    QTest::newRow("UTF-8 text") << QByteArray("\xe4\xb8\xad\xe6\x96\x87 cout") << QStringLiteral("中文 cout");
    QTest::newRow("UTF-8 HTML") << QByteArray("<p>\xe4\xb8\xad<b>\xe6\x96\x87</b></p>") << QStringLiteral("中文");
}

void tst_document_reader::blobColumnText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const auto doc = platform::readDocument(platform::documentText(bytes), platform::RVStyle().defaultFont(), 5);
    QCOMPARE(doc->toPlainText(), text);
}

void tst_document_reader::boldSongRunsOfDocuments_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawnBy");
    // Fonts 0 宋体, 1 黑体, 2 新宋体; the texts 选项 (plain), 正确 (bold), 答案 (bold).
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
        "{\\f1\\fnil\\fcharset134 \\'ba\\'da\\'cc\\'e5;}{\\f2\\fnil\\fcharset134 \\'d0\\'c2\\'cb\\'ce\\'cc\\'e5;}}"
        "\\f0\\fs24 \\'d1\\'a1\\'cf\\'ee \\b \\'d5\\'fd\\'c8\\'b7\\b0 \\par"
        "\\f%1\\b \\'b4\\'f0\\'b0\\'b8\\b0\\par}");
    QTest::newRow("RTF, plain 宋体") << rtf.arg(0) << "选项" << "AR PL UMing CN Light";
    QTest::newRow("RTF, bold 宋体") << rtf.arg(0) << "正确" << "Noto Serif CJK SC Bold";
    QTest::newRow("RTF, bold 新宋体") << rtf.arg(2) << "答案" << "Noto Serif CJK SC Bold";
    QTest::newRow("RTF, bold 黑体 stays") << rtf.arg(1) << "答案" << "WenQuanYi Micro Hei Regular";
    // The documents' default face, text style 0's, is 宋体.
    QTest::newRow("HTML, <b> in the default face") << "<p>选项<b>正确</b></p>" << "正确" << "Noto Serif CJK SC Bold";
    QTest::newRow("HTML, plain in the default face") << "<p>选项<b>正确</b></p>" << "选项" << "AR PL UMing CN Light";
    QTest::newRow("HTML, bold SimSun span")
        << "<p><span style=\"font-family:SimSun; font-weight:bold\">答案</span></p>" << "答案" << "Noto Serif CJK SC Bold";
    QTest::newRow("HTML, not bold in a bold paragraph")
        << "<p style=\"font-weight:bold\">正确<span style=\"font-weight:normal\">选项</span></p>" << "选项"
        << "AR PL UMing CN Light";
    QTest::newRow("HTML, bold 宋体 in a table cell")
        << "<table><tr><td style=\"font-family:'宋体'\"><b>答案</b></td></tr></table>" << "答案"
        << "Noto Serif CJK SC Bold";
    QTest::newRow("HTML, bold 黑体 stays") << "<p><b style=\"font-family:黑体\">正确</b></p>" << "正确"
                                         << "WenQuanYi Micro Hei Regular";
}

// Bold Song runs of a stored document are drawn by a bold Song face, as the
// forms' own bold Song texts are; everything else keeps its face.
void tst_document_reader::boldSongRunsOfDocuments()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(QString, drawnBy);
    const auto doc = platform::readDocument(content, platform::RVStyle().defaultFont(), 5);
    doc->setTextWidth(553);
    QVERIFY(doc->size().height() > 0); // laid out
    const QTextCursor found = doc->find(text);
    QVERIFY2(!found.isNull(), qPrintable(doc->toPlainText()));
    QStringList faces;
    for (auto it = found.block().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() > found.selectionStart() || fragment.position() + fragment.length() <= found.selectionStart())
            continue;
        for (const QGlyphRun &run : fragment.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            faces << raw.familyName() + QLatin1Char(' ') + raw.styleName();
        }
    }
    QCOMPARE(faces.size(), 1);
    QCOMPARE(faces.first().toLower(), drawnBy.toLower());
}

ORAVIK_TEST_MAIN(tst_document_reader)

#include "tst_document_reader.moc"
