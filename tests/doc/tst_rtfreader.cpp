// The RTF reader on small documents: text in code pages and Unicode, character
// and paragraph formats, tables, pictures, malformed or hostile input, and
// pictures that cost more than a document may spend, decoded or not.

#include "platform/core/guard.h"
#include "platform/doc/jpeg.h"
#include "platform/doc/rtfreader.h"
#include "tests/support/costly_pictures.h"
#include "tests/support/test_main.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

using platform::RtfReader;

namespace {

// Reads the RTF into the caller's document when one is given, so its formats can be checked
// afterwards; otherwise it reads into a local document that is dropped on return. Either way only
// the plain text comes back.
QString readText(const QByteArray &rtf, QTextDocument *doc = nullptr)
{
    QTextDocument local;
    QTextDocument *target = doc ? doc : &local;
    RtfReader().read(rtf, target);
    return target->toPlainText();
}

// The format of the character at the start of the first occurrence of probe.
QTextCharFormat formatOf(QTextDocument *doc, const QString &probe)
{
    // When the probe is absent the result is a default-constructed format, so callers first check
    // that the text contains the probe.
    const QTextCursor found = doc->find(probe);
    if (found.isNull())
        return {};
    QTextCursor at(doc);
    // A cursor reports the format of the character before its position, so one past the match
    // start gives the probe's first character. Example: in "abold" with probe "bold", the match
    // starts at 1 and the cursor at 2 reads the format of 'b'.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// Collects the image format of every fragment, block by block, in document order. Each placed
// picture is one fragment with an image format, so the list length is the number of pictures
// shown.
QList<QTextImageFormat> imagesOf(QTextDocument *doc)
{
    QList<QTextImageFormat> images;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat();
    return images;
}

// A single flat colour at quality 90, so the decoded pixels stay close to that colour. The picture
// tests rely on this when they check for red above 200 and green below 60.
QByteArray jpegBytes(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// PNG is lossless and the image is filled with blue. The byte count of the result also serves as
// the \bin length in the binary-data rows.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class tst_rtfreader : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void charFormats_data();
    void charFormats();
    void fontNameInCodePage();
    void paragraphs();
    void pictures_data();
    void pictures();
    void hostileInput_data();
    void hostileInput();
    void jpegDecoder();
    void picturesWithinTheDocumentsBudget_data();
    void picturesWithinTheDocumentsBudget();
};

// Each row pairs RTF bytes with the exact plain text the reader must produce.
void tst_rtfreader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain ascii") << QByteArray("{\\rtf1\\ansi Hello, world}") << "Hello, world";
    QTest::newRow("GBK escapes") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}") << "中文";
    QTest::newRow("GBK font charset without ansicpg")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset134 x;}}\\f1 \\'d6\\'d0}") << "中";
    // The lead byte is escaped but the trail byte is the literal character that follows it, so the
    // reader has to join an escaped byte with a raw one into one double-byte character.
    QTest::newRow("GBK trail byte written raw")
        << QByteArray("{\\rtf1\\ansicpg936 \\'81@\\'81A}") << QString::fromUtf8("丂丄");
    QTest::newRow("GBK pair split by a group")
        << QByteArray("{\\rtf1\\ansicpg936 {\\'d6\\'d0}{\\'ce\\'c4}}") << "中文";
    QTest::newRow("Unicode with one fallback char")
        << QByteArray("{\\rtf1\\uc1\\u20013?\\u25991?end}") << "中文end";
    QTest::newRow("Unicode with two fallback bytes")
        << QByteArray("{\\rtf1\\ansicpg936\\uc2\\u20013\\'d6\\'d0\\u25991\\'ce\\'c4}") << "中文";
    QTest::newRow("Unicode without fallback") << QByteArray("{\\rtf1\\uc0\\u20013 A}") << "中A";
    QTest::newRow("Unicode negative, surrogate pair")
        << QByteArray("{\\rtf1\\uc1\\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    QTest::newRow("fallback count is group-scoped")
        << QByteArray("{\\rtf1{\\uc2\\u20013??}\\u25991?x}") << "中文x";
    QTest::newRow("raw UTF-8 from a text column") << QByteArray("{\\rtf1 中文 cout}") << "中文 cout";
    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << "a{b}c\\d";
    QTest::newRow("tab and line") << QByteArray("{\\rtf1 a\\tab b\\line c}") << "a\tb\nc";
    // The trailing \par ends the second paragraph without adding an empty line, so the text has no
    // final newline.
    QTest::newRow("paragraphs, last mark opens no line")
        << QByteArray("{\\rtf1 one\\par two\\par}") << "one\ntwo";
    QTest::newRow("CR LF are not text") << QByteArray("{\\rtf1 int\r\n main}") << "int main";
    // Cells end in tabs and rows in newlines, with each row's last tab dropped. The empty middle
    // cell therefore gives two adjacent tabs: "A", tab, tab, "C".
    QTest::newRow("table rows as tab-separated cells")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl A\\cell \\cell C\\cell\\row"
                      "\\trowd\\cellx1000\\pard\\intbl D\\cell\\row\\pard after\\par}")
        << "A\t\tC\nD\nafter";
    // The font, colour, style and info groups are read for their settings only; none of their
    // words reach the text.
    QTest::newRow("tables of destination bodies are not text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}Body}")
        << "Body";
    QTest::newRow("unknown starred destination, nested")
        << QByteArray("{\\rtf1 a{\\*\\unknownthing skip{\\b more{\\i deeper}}}b}") << "ab";
    QTest::newRow("field shows its result") << QByteArray(
        "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}") << "link";
    QTest::newRow("Unicode copy of an upr group")
        << QByteArray("{\\rtf1{\\upr{ansi copy}{\\*\\ud{\\u20013?}}}}") << "中";
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b}") << "ab";
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << "";
}

void tst_rtfreader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(readText(rtf), text);
}

// Sentinels mark a property as unchecked: -1 for the flags, an empty string for the colour, and
// 0.0 for the size. "none" instead asserts that no foreground brush is set at all.
void tst_rtfreader::charFormats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("bold"); // -1: not checked
    QTest::addColumn<int>("italic");
    QTest::addColumn<int>("underline");
    QTest::addColumn<int>("strike");
    QTest::addColumn<QString>("colour"); // empty: not checked; "none": no colour set
    QTest::addColumn<double>("points");  // 0: not checked

    const QByteArray colours = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    QTest::newRow("bold group") << QByteArray("{\\rtf1 a{\\b bold}c}") << "bold" << 1 << 0 << 0 << 0 << "" << 0.0;
    QTest::newRow("group end restores") << QByteArray("{\\rtf1{\\b x}plain}") << "plain" << 0 << -1 << -1 << -1 << "" << 0.0;
    QTest::newRow("b0 switches off") << QByteArray("{\\rtf1\\b a\\b0 off}") << "off" << 0 << -1 << -1 << -1 << "" << 0.0;
    QTest::newRow("italic") << QByteArray("{\\rtf1\\i it}") << "it" << 0 << 1 << 0 << 0 << "" << 0.0;
    QTest::newRow("underline") << QByteArray("{\\rtf1\\ul under\\ulnone x}") << "under" << -1 << -1 << 1 << -1 << "" << 0.0;
    QTest::newRow("ulnone") << QByteArray("{\\rtf1\\ul under\\ulnone after}") << "after" << -1 << -1 << 0 << -1 << "" << 0.0;
    QTest::newRow("strike") << QByteArray("{\\rtf1\\strike gone}") << "gone" << -1 << -1 << -1 << 1 << "" << 0.0;
    // Index 0 of the colour table is the empty entry before the first ';', so \cf1 picks the first
    // listed colour, red. Index 0 and an index past the table both leave the colour unset.
    QTest::newRow("colour") << QByteArray("{\\rtf1" + colours + "\\cf1 red}") << "red" << -1 << -1 << -1 << -1 << "#ff0000" << 0.0;
    QTest::newRow("auto colour") << QByteArray("{\\rtf1" + colours + "\\cf0 auto}") << "auto" << -1 << -1 << -1 << -1 << "none" << 0.0;
    QTest::newRow("colour out of table") << QByteArray("{\\rtf1" + colours + "\\cf9 x}") << "x" << -1 << -1 << -1 << -1 << "none" << 0.0;
    // \fs counts half-points, so 36 gives 18 points. A document with no \fs comes out at 12
    // points.
    QTest::newRow("size") << QByteArray("{\\rtf1\\fs36 big}") << "big" << -1 << -1 << -1 << -1 << "" << 18.0;
    QTest::newRow("default size") << QByteArray("{\\rtf1 normal}") << "normal" << -1 << -1 << -1 << -1 << "" << 12.0;
    // \plain clears bold, italic, underline, colour and size back to the defaults, in the same
    // group where they were set.
    QTest::newRow("plain resets")
        << QByteArray("{\\rtf1" + colours + "\\b\\i\\ul\\cf2\\fs40 x\\plain reset}") << "reset" << 0 << 0 << 0 << 0 << "none" << 12.0;
    QTest::newRow("all together")
        << QByteArray("{\\rtf1" + colours + "\\b\\i\\ul\\cf2\\fs20 all}") << "all" << 1 << 1 << 1 << 0 << "#0000ff" << 10.0;
}

// Each format property is compared only when its column holds a real value, so one row can check
// just the property it is about.
void tst_rtfreader::charFormats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);
    QFETCH(int, bold);
    QFETCH(int, italic);
    QFETCH(int, underline);
    QFETCH(int, strike);
    QFETCH(QString, colour);
    QFETCH(double, points);

    QTextDocument doc;
    RtfReader().read(rtf, &doc);
    // Without this check a missing probe would yield an empty format, and the rows expecting "off"
    // values would pass without testing anything.
    QVERIFY2(doc.toPlainText().contains(probe), qPrintable(doc.toPlainText()));
    const QTextCharFormat f = formatOf(&doc, probe);
    if (bold >= 0)
        QCOMPARE(f.fontWeight() >= QFont::Bold, bool(bold));
    if (italic >= 0)
        QCOMPARE(f.fontItalic(), bool(italic));
    if (underline >= 0)
        QCOMPARE(f.fontUnderline(), bool(underline));
    if (strike >= 0)
        QCOMPARE(f.fontStrikeOut(), bool(strike));
    if (colour == QLatin1String("none"))
        QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
    else if (!colour.isEmpty())
        QCOMPARE(f.foreground().color().name(), colour);
    if (points > 0)
        QCOMPARE(f.fontPointSize(), points);
}

void tst_rtfreader::fontNameInCodePage()
{
    // Font names of Chinese documents are written in the font's own charset.
    QTextDocument doc;
    // Font 0's name is escaped bytes in charset 134, which the reader must decode by that charset.
    // Font 1's nested panose group must stay out of its name.
    RtfReader().read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                     "{\\f1\\froman\\fcharset0 Times New Roman{\\*\\panose 02020603050405020304};}}"
                     "\\f0 \\'d6\\'d0{\\f1 Latin}}",
                     &doc);
    QCOMPARE(doc.toPlainText(), QString::fromUtf8("中Latin"));
    QCOMPARE(formatOf(&doc, QString::fromUtf8("中")).fontFamilies().toStringList(), QStringList{QString::fromUtf8("宋体")});
    QCOMPARE(formatOf(&doc, "Latin").fontFamilies().toStringList(), QStringList{"Times New Roman"});
}

// Four paragraphs are checked for alignment and margins; the last, "left", has no closing \par and
// still forms its own block.
void tst_rtfreader::paragraphs()
{
    QTextDocument doc;
    RtfReader().read("{\\rtf1\\pard\\qc centred\\par\\pard\\qr\\li300\\ri150\\fi-150\\sb150\\sa300 right\\par"
                     "\\pard\\qj justified\\par\\pard left}",
                     &doc);
    QCOMPARE(doc.blockCount(), 4);
    const QTextBlockFormat centred = doc.findBlockByNumber(0).blockFormat();
    QCOMPARE(centred.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextBlockFormat right = doc.findBlockByNumber(1).blockFormat();
    QCOMPARE(right.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // At 96 dpi one pixel is 15 twips (1440 per inch), so \li300 gives 20, \ri150 gives 10,
    // \fi-150 gives -10, \sb150 gives 10 and \sa300 gives 20.
    QCOMPARE(right.leftMargin(), 20.0); // twips at 96 dpi
    QCOMPARE(right.rightMargin(), 10.0);
    QCOMPARE(right.textIndent(), -10.0);
    QCOMPARE(right.topMargin(), 10.0);
    QCOMPARE(right.bottomMargin(), 20.0);
    QCOMPARE(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    const QTextBlockFormat left = doc.findBlockByNumber(3).blockFormat();
    QCOMPARE(left.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // \pard resets the paragraph format, so none of the earlier margins carry into this block.
    QCOMPARE(left.leftMargin(), 0.0);
}

// shown is the size the picture is laid out at, while decoded is its pixel size; the two differ
// only when goal or scale words apply.
void tst_rtfreader::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("images");
    QTest::addColumn<QSize>("shown");   // the displayed size of the first picture
    QTest::addColumn<QSize>("decoded"); // the size of its pixels
    QTest::addColumn<QString>("text");

    const QByteArray jpeg = jpegBytes(40, 20, Qt::red).toHex();
    const QByteArray png = pngBytes(8, 6).toHex();
    QTest::newRow("jpeg at its own size")
        << "{\\rtf1 a{\\pict\\jpegblip " + jpeg + "}b}" << 1 << QSize(40, 20) << QSize(40, 20) << "a\xEF\xBF\xBC" "b";
    // The goals convert from twips: 1500 / 15 = 100 and 750 / 15 = 50 pixels. The 40 by 20 pixels
    // themselves are kept unscaled.
    QTest::newRow("jpeg sized by goal in twips")
        << "{\\rtf1{\\pict\\jpegblip\\picw40\\pich20\\picwgoal1500\\pichgoal750 " + jpeg + "}}" << 1
        << QSize(100, 50) << QSize(40, 20) << "\xEF\xBF\xBC";
    // Scales are percentages of the goal size: 100 × 50% = 50 wide and 50 × 200% = 100 high.
    QTest::newRow("jpeg goal and scale")
        << "{\\rtf1{\\pict\\jpegblip\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200 " + jpeg + "}}" << 1
        << QSize(50, 100) << QSize(40, 20) << "\xEF\xBF\xBC";
    // Line breaks inside the hex digits are skipped, so the picture splits at 40 hex digits and
    // still decodes.
    QTest::newRow("png") << "{\\rtf1{\\pict\\pngblip\r\n" + png.left(40) + "\r\n" + png.mid(40) + "}}" << 1
                         << QSize(8, 6) << QSize(8, 6) << "\xEF\xBF\xBC";
    // Only the shppict copy becomes an image. The metafile in nonshppict is skipped, so no second
    // replacement character appears.
    QTest::newRow("picture inside shppict, copy in nonshppict skipped")
        << "{\\rtf1{\\*\\shppict{\\pict{\\*\\picprop x}\\jpegblip " + jpeg + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}}"
        << 1 << QSize(40, 20) << QSize(40, 20) << "\xEF\xBF\xBC";
    // \bin followed by a count takes exactly that many raw bytes after the space as picture data,
    // then resumes reading RTF with "ok".
    QTest::newRow("binary picture data")
        << "{\\rtf1{\\pict\\pngblip\\bin" + QByteArray::number(pngBytes(3, 2).size()) + " " + pngBytes(3, 2) + "}ok}"
        << 1 << QSize(3, 2) << QSize(3, 2) << "\xEF\xBF\xBCok";
    // Pictures that are not shown leave no replacement character, so x and y end up adjacent.
    QTest::newRow("metafile is not shown") << QByteArray("{\\rtf1 x{\\pict\\wmetafile8 010203}y}") << 0 << QSize() << QSize() << "xy";
    QTest::newRow("corrupt jpeg") << QByteArray("{\\rtf1 x{\\pict\\jpegblip ffd8ffe000104a46}y}") << 0 << QSize() << QSize() << "xy";
    // The last hex digit and every closing brace are missing, yet the picture is still placed at
    // its full size.
    QTest::newRow("truncated hex, no closing brace")
        << "{\\rtf1 x{\\pict\\jpegblip " + jpeg.left(jpeg.size() - 1) << 1 << QSize(40, 20) << QSize(40, 20) << "x\xEF\xBF\xBC";
}

void tst_rtfreader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, images);
    QFETCH(QSize, shown);
    QFETCH(QSize, decoded);
    QFETCH(QString, text);

    QTextDocument doc;
    RtfReader().read(rtf, &doc);
    // Each shown picture sits in the text as one object replacement character, which is what the
    // expected texts spell in UTF-8.
    QCOMPARE(doc.toPlainText(), text);
    const QList<QTextImageFormat> found = imagesOf(&doc);
    QCOMPARE(found.size(), images);
    if (images == 0)
        return;
    // The displayed size comes from the image format's width and height, rounded to whole pixels.
    QCOMPARE(QSizeF(found[0].width(), found[0].height()).toSize(), shown);
    // The pixels are the document's image resource under the format's name, so this also checks
    // that the reader registered the decoded image.
    const QImage pixels = doc.resource(QTextDocument::ImageResource, QUrl(found[0].name())).value<QImage>();
    QCOMPARE(pixels.size(), decoded);
    // Only the JPEG rows are red; (20, 10) is the centre of their 40 by 20 image.
    if (rtf.contains("jpegblip"))
        QVERIFY(qRed(pixels.pixel(20, 10)) > 200 && qGreen(pixels.pixel(20, 10)) < 60);
}

// Each row is malformed or oversized input paired with a piece of text that must survive it.
void tst_rtfreader::hostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("contains");

    QTest::newRow("not rtf at all") << QByteArray("just text") << "just text";
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}}b") << "ab";
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1{{{\\b a") << "a";
    QTest::newRow("truncated escape") << QByteArray("{\\rtf1 a\\'d") << "a";
    QTest::newRow("backslash at end") << QByteArray("{\\rtf1 a\\") << "a";
    // Every number here overflows a 32-bit integer.
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1\\fs99999999999999999999999\\li-99999999999999\\uc99999999999 x\\u99999999999?}") << "x";
    // The \bin count is far larger than the input, so the bytes after it are not expected in the
    // text; only "a" is checked.
    QTest::newRow("huge bin length") << QByteArray("{\\rtf1 a\\bin999999999999 bcd}") << "a";
    QTest::newRow("overlong control word") << QByteArray("{\\rtf1 \\") + QByteArray(100000, 'a') + " end}" << "end";
    // The nesting is 100000 groups deep, so only "ok" after the groups is required. The next row
    // checks that 50 levels still yield their inner text.
    QTest::newRow("deep nesting")
        << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "ok}" << "ok";
    QTest::newRow("nesting within limits is read")
        << QByteArray("{\\rtf1 ") + QByteArray(50, '{') + "inner" + QByteArray(50, '}') + "}" << "inner";
    // A PNG signature and header claiming a giant size, with no image data: no picture is
    // expected, and the text around it survives.
    QTest::newRow("giant picture header")
        << "{\\rtf1 a{\\pict\\pngblip " + QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"
                                                               "0000ffff0000ffff0806000000").toHex() + "}b}"
        << "ab";
    QTest::newRow("giant jpeg dimensions")
        << "{\\rtf1 a{\\pict\\jpegblip " + jpegBytes(5000, 4, Qt::red).toHex() + "}b}" << "ab";
    QTest::newRow("font index unknown") << QByteArray("{\\rtf1\\f999999 \\'d6 x}") << "x";
    // Twenty thousand empty JPEG groups, none of which decodes to a picture.
    QTest::newRow("many pictures") << QByteArray("{\\rtf1 ") + QByteArray("{\\pict\\jpegblip }").repeated(20000) + "z}" << "z";
}

// Only containment is checked, plus a five-second limit on reading; the failure message shows the
// first 200 characters.
void tst_rtfreader::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, contains);
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    RtfReader().read(rtf, &doc);
    QVERIFY2(doc.toPlainText().contains(contains), qPrintable(doc.toPlainText().left(200)));
    QVERIFY(timer.elapsed() < 5000);
}

void tst_rtfreader::jpegDecoder()
{
    const QByteArray jpeg = jpegBytes(64, 48, QColor(0, 200, 0));
    const QImage image = platform::decodeJpeg(jpeg);
    // A flat green image decodes at its own size, with green dominant at the centre pixel.
    QCOMPARE(image.size(), QSize(64, 48));
    QVERIFY(qGreen(image.pixel(32, 24)) > 150);
    // Beyond the size limits the pixels are never allocated.
    QVERIFY(platform::decodeJpeg(jpeg, 32).isNull());
    QVERIFY(platform::decodeJpeg(jpeg, 8192, 64 * 47).isNull());
    // A truncated stream keeps what it had; garbage gives nothing.
    QImage noise(64, 48, QImage::Format_RGB32);
    // The pixel values follow arithmetic patterns, so the saved JPEG holds varied data rather than
    // one flat colour.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    QByteArray noisy;
    QBuffer buffer(&noisy);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "JPG", 95);
    // Two thirds of the file still decodes to the full 64 by 48 size.
    QCOMPARE(platform::decodeJpeg(noisy.left(noisy.size() * 2 / 3)).size(), QSize(64, 48));
    QVERIFY(platform::decodeJpeg(QByteArray("\xFF\xD8garbage")).isNull());
    QVERIFY(platform::decodeJpeg(QByteArray()).isNull());
}

// The shown column counts how many of the twenty copies become pictures.
void tst_rtfreader::picturesWithinTheDocumentsBudget_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<int>("shown"); // of twenty
    using namespace testing_support;
    // Over a hundred scans, each a pass over four million pixels: not decoded.
    QTest::newRow("JPEG of 200 scans") << manyScanJpeg(QSize(2048, 2048), 200) << 0;
    // Ninety scans are decoded, but their work leaves nothing for another.
    QTest::newRow("JPEG of 90 scans") << manyScanJpeg(QSize(2048, 2048), 90) << 1;
    // Plain PNGs of four million pixels: the budget allows four of the twenty.
    QTest::newRow("PNG of 4 million pixels") << plainPng(QSize(2048, 2048)) << 4;
}

// Twenty copies of a picture in one document: every picture tried spends the
// document's budget, decoded or not, so the document is read within bounds.
void tst_rtfreader::picturesWithinTheDocumentsBudget()
{
    QFETCH(QByteArray, picture);
    QFETCH(int, shown);
    // JPEG files begin with the bytes FF D8; anything else is written as a PNG picture.
    const QByteArray kind = picture.startsWith("\xFF\xD8") ? "\\jpegblip " : "\\pngblip ";
    // The twenty copies sit between the letters a and b of one paragraph.
    const QByteArray rtf = "{\\rtf1 a" + ("{\\pict" + kind + picture.toHex() + "}").repeated(20) + "b}";
    QElapsedTimer clock;
    clock.start();
    QTextDocument doc;
    RtfReader().read(rtf, &doc);
    // The two-second bound holds for every row, including those where no picture is shown.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(imagesOf(&doc).size(), shown);
}

ORAVIK_TEST_MAIN(tst_rtfreader)

#include "tst_rtfreader.moc"
