// The document view bound to the question bank, its styles, and the picture
// routine: re-reading on every move, layout at the view's width, and the
// recorded picture's size, offset and strips; documents the view refuses.

#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "platform/doc/page_pictures.h"
#include "platform/doc/picture_cache.h"
#include "platform/doc/render.h"
#include "platform/doc/rtfreader.h"
#include "platform/doc/rvstyle.h"
#include "tests/support/costly_pictures.h"
#include "tests/support/layout_bombs.h"
#include "tests/support/pictures.h"
#include "tests/support/raised.h"
#include "tests/support/test_main.h"
#include "tests/support/waiting_pipe.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPicture>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

#include <sqlite3.h>

#include <memory>

using platform::DBRichView;
using platform::Image;
using platform::renderRichView;
using testing_support::rowIs;
namespace db = platform::db;

namespace {

QByteArray jpegHex(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes.toHex();
}

QString sqlText(const QString &text) { return QLatin1Char('\'') + QString(text).replace('\'', "''") + QLatin1Char('\''); }

// Question 1: HTML; 2: RTF with Chinese text and a picture; 3: plain text
// taller than any view; 4: Null; 5: empty. Answer_A holds "A<n>".
const QString htmlDoc = QStringLiteral("<html><body><p>以下叙述中<b>正确</b>的是</p></body></html>");
QString rtfDoc()
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                          "\\f0\\fs20 \\'d6\\'d0\\'ce\\'c4 picture:\\par\\pard\\qc{\\pict\\jpegblip\\picwgoal1200\\pichgoal600 ")
        + QString::fromLatin1(jpegHex(80, 40, QColor(200, 0, 0))) + QStringLiteral("}\\par}");
}
QString tallDoc()
{
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("cout << \"line %1\" << endl;").arg(i);
    return lines.join('\n');
}

class Bank {
public:
    Bank()
    {
        file = dir.filePath(QStringLiteral("Question.mdb"));
        QFile schema(QStringLiteral(ORAVIK_SOURCE_DIR "/bank/schema.sql"));
        schema.open(QIODevice::ReadOnly);
        QString sql = QString::fromUtf8(schema.readAll());
        const QStringList titles = {sqlText(htmlDoc), sqlText(rtfDoc()), sqlText(tallDoc()), "NULL", "''"};
        for (int i = 0; i < titles.size(); ++i)
            sql += QStringLiteral(";insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A) values('P1',%1,%2,'A%1')")
                       .arg(i + 1)
                       .arg(titles[i]);
        sql += QStringLiteral(";insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title) values('P1',1,'blank one')");
        sqlite3 *handle = nullptr;
        sqlite3_open(file.toUtf8().constData(), &handle);
        char *message = nullptr;
        ok = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok)
            qWarning() << message;
        sqlite3_free(message);
        sqlite3_close(handle);
        conn.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file);
        choice.setConnection(&conn);
        choice.setTableName(QStringLiteral("tbl_Choice"));
        choice.setIndexFieldNames(QStringLiteral("Rec_QNo"));
        blank.setConnection(&conn);
        blank.setTableName(QStringLiteral("tbl_Blank"));
        dsChoice.setDataSet(&choice);
        dsBlank.setDataSet(&blank);
    }

    QTemporaryDir dir;
    QString file;
    bool ok = false;
    db::Connection conn;
    db::Table choice;
    db::Table blank;
    db::DataSource dsChoice;
    db::DataSource dsBlank;
};

// The recorded picture played onto a bitmap of its own size over a colour
// that shows which pixels it leaves unpainted.
QImage played(const QPicture &picture, QColor behind = Qt::magenta)
{
    QImage image(picture.boundingRect().size(), QImage::Format_ARGB32);
    image.fill(behind);
    QPainter painter(&image);
    painter.drawPicture(0, 0, picture);
    return image;
}


} // namespace

class tst_dbrichview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rereadsOnEveryChange();
    void missingColumnGivesEmptyDocument();
    void htmlReachesNoFiles();
    void layoutFollowsWidth();
    void styles_data();
    void styles();

    void renderSizeAndResult();
    void renderStripsBackgroundAndOffset();
    void renderIgnoresScrollAndSelection();
    void renderEmptyColumn_data();
    void renderEmptyColumn();
    void renderTallDocumentWhole();
    void renderTwiceGivesEqualPictures();
    void renderAtNewWidth();
    void renderQuestionWithPictureAndChinese();
    void renderAgainFollowsChanges_data();
    void renderAgainFollowsChanges();
    void keptPictureKeepsTheLimits_data();
    void keptPictureKeepsTheLimits();
    void inlinePicturesWithinTheDocumentsBudget_data();
    void inlinePicturesWithinTheDocumentsBudget();
    void documentTheLayoutWouldNotFinishIsRefused_data();
    void documentTheLayoutWouldNotFinishIsRefused();
    void refusedDocumentLeavesTheViewAsItWas_data();
    void refusedDocumentLeavesTheViewAsItWas();
    void deliveredDocumentsAreLaidOut();

private:
    std::unique_ptr<Bank> m_bank;
    std::unique_ptr<DBRichView> m_view;
    std::unique_ptr<Image> m_image;
    platform::RVStyle m_style;
};

void tst_dbrichview::initTestCase() { platform::installFontSubstitutes(); }

void tst_dbrichview::init()
{
    m_bank = std::make_unique<Bank>();
    QVERIFY(m_bank->ok);
    m_bank->choice.open();
    m_view = std::make_unique<DBRichView>();
    m_view->resize(553, 57);
    m_view->setStyle(&m_style);
    m_view->setDataField(QStringLiteral("Rec_Title"));
    m_view->setDataSource(&m_bank->dsChoice);
    m_image = std::make_unique<Image>();
}

void tst_dbrichview::cleanup()
{
    platform::clearKeptPictures();
    m_view.reset();
    m_image.reset();
    m_bank.reset();
}

void tst_dbrichview::rereadsOnEveryChange()
{
    auto text = [this] { return m_view->document()->toPlainText(); };
    QCOMPARE(text(), QStringLiteral("以下叙述中正确的是"));
    // Read in the style's text style 0, with the view's margins.
    QCOMPARE(m_view->document()->defaultFont(), m_style.defaultFont());
    QCOMPARE(m_view->document()->documentMargin(), 5.0);
    m_bank->choice.next();
    QVERIFY(text().startsWith(QStringLiteral("中文 picture:")));
    m_bank->choice.setRecNo(3);
    QVERIFY(text().startsWith(QStringLiteral("cout << \"line 1\"")));
    m_bank->choice.next();
    QCOMPARE(text(), QString()); // Null
    m_bank->choice.last();
    QCOMPARE(text(), QString()); // empty
    m_bank->choice.next(); // past the end: the last row stays current
    QCOMPARE(text(), QString());

    m_bank->choice.first();
    m_view->setDataField(QStringLiteral("Answer_A"));
    QCOMPARE(text(), QStringLiteral("A1"));
    m_view->setDataSource(&m_bank->dsBlank); // closed dataset
    QCOMPARE(text(), QString());
    m_view->setDataField(QStringLiteral("Rec_Title"));
    m_bank->blank.open();
    QCOMPARE(text(), QStringLiteral("blank one"));
    m_bank->dsBlank.setDataSet(&m_bank->choice); // the source's dataset switched
    QCOMPARE(text(), QStringLiteral("以下叙述中正确的是"));
    m_bank->choice.close();
    QCOMPARE(text(), QString());
    m_bank->choice.open();
    m_view->setDataSource(nullptr);
    QCOMPARE(text(), QString());
}

void tst_dbrichview::missingColumnGivesEmptyDocument()
{
    // A view whose column the dataset lacks (a general query reused for other
    // statements) shows nothing rather than failing the dataset's own work.
    m_view->setDataField(QStringLiteral("Rec_Nothing"));
    QCOMPARE(m_view->document()->toPlainText(), QString());
    m_bank->choice.next();
    QCOMPARE(renderRichView(m_view.get(), m_image.get()), m_view->documentHeight() + 10);
}

void tst_dbrichview::htmlReachesNoFiles()
{
    // A stored document must not make the program read files: a picture named
    // by a local path shows nothing of the file, one named by a pipe nobody
    // writes to is not waited on; inline pictures are shown.
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = m_bank->dir.filePath(QStringLiteral("secret.png"));
    QVERIFY(red.save(file));
    testing_support::WaitingPipe pipe(m_bank->dir.filePath(QStringLiteral("pipe.png")));
    QVERIFY(pipe.made());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const QString inlineName = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    m_view->setDataSource(nullptr);
    m_view->loadContent(QStringLiteral("<html><body><p>x<img src=\"%1\"><img src=\"file://%1\"><img src=\"%2\"></p>"
                                       "<p>y<img src=\"%3\"></p></body></html>")
                            .arg(file, pipe.path(), inlineName));
    QElapsedTimer clock;
    clock.start();
    renderRichView(m_view.get(), m_image.get());
    QVERIFY2(clock.elapsed() < 1500 && !pipe.waitedOn(), qPrintable(QString::number(clock.elapsed())));

    QTextDocument *doc = m_view->document();
    for (const QUrl &local : {QUrl(file), QUrl::fromLocalFile(file), QUrl(pipe.path())})
        QCOMPARE(doc->resource(QTextDocument::ImageResource, local).value<QImage>(), platform::missingPicture());
    QCOMPARE(doc->resource(QTextDocument::ImageResource, QUrl(inlineName)).value<QImage>().size(), QSize(6, 4));
    // Only the inline picture's line shows red.
    const QImage shown = played(m_image->picture());
    const QTextBlock first = doc->begin();
    const int split = qCeil(doc->documentLayout()->blockBoundingRect(first).bottom()) - 3;
    const auto redRows = [&shown](int top, int bottom) {
        int rows = 0;
        for (int y = qMax(0, top); y < qMin(shown.height(), bottom); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y) == QColor(Qt::red)) {
                    ++rows;
                    break;
                }
        return rows;
    };
    QCOMPARE(redRows(0, split), 0);
    QCOMPARE(redRows(split, shown.height()), 4);
}

void tst_dbrichview::layoutFollowsWidth()
{
    m_bank->choice.setRecNo(3);
    const int h553 = m_view->documentHeight();
    QCOMPARE(m_view->documentWidth(), 553);
    m_view->resize(120, 57);
    QCOMPARE(m_view->documentWidth(), 120);
    QVERIFY(m_view->documentHeight() > h553); // lines wrap at the new width
    m_view->resize(553, 57);
    QCOMPARE(m_view->documentHeight(), h553);
    // Text starts at the margins.
    QCOMPARE(m_view->document()->documentLayout()->blockBoundingRect(m_view->document()->begin()).topLeft(),
             QPointF(5, 5));
}

void tst_dbrichview::styles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("colour");
    QTest::newRow("0") << 0 << "Normal text" << 9 << false << false << false << "#000000";
    QTest::newRow("1") << 1 << "Heading" << 12 << true << false << false << "#0000ff";
    QTest::newRow("2") << 2 << "Subheading" << 12 << true << false << false << "#000080";
    QTest::newRow("3") << 3 << "Keywords" << 12 << false << true << false << "#800000";
    QTest::newRow("4") << 4 << "Jump 1" << 12 << false << false << true << "#008000";
    QTest::newRow("5") << 5 << "Jump 2" << 12 << false << false << true << "#008000";
}

void tst_dbrichview::styles()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(QString, colour);
    QCOMPARE(m_style.textStyles().size(), 6);
    QCOMPARE(m_style.paraStyles().size(), 2);
    QCOMPARE(m_style.textStyles()[index].name, name);
    QCOMPARE(m_style.textStyles()[index].faceName, QStringLiteral("宋体"));
    const QTextCharFormat f = m_style.charFormat(index);
    // Bold styles draw in the bold Song face, with 宋体 behind it.
    QCOMPARE(f.font().families().constLast(), QStringLiteral("宋体"));
    QCOMPARE(f.font().families().size(), bold ? 2 : 1);
    QCOMPARE(f.font().pointSize(), points);
    QCOMPARE(f.font().bold(), bold);
    QCOMPARE(f.font().italic(), italic);
    QCOMPARE(f.font().underline(), underline);
    QCOMPARE(f.foreground().color().name(), colour);
}

void tst_dbrichview::renderSizeAndResult()
{
    m_bank->choice.next(); // the RTF question with a picture
    const int w = m_view->documentWidth();
    const int h = m_view->documentHeight();
    QCOMPARE(w, 553);
    QVERIFY(h > 40 + 10); // the picture is 40 pixels high, plus a line and the margins
    m_image->resize(10, 3);
    const int result = renderRichView(m_view.get(), m_image.get());
    QCOMPARE(result, h + 10);
    QCOMPARE(m_image->height(), h + 10);
    QCOMPARE(m_image->kind(), Image::Kind::Picture);
    QCOMPARE(m_image->picture().boundingRect(), QRect(0, 0, w + 10, h + 10));
    // The dataset has not moved.
    QCOMPARE(m_bank->choice.recNo(), 2);
}

void tst_dbrichview::renderStripsBackgroundAndOffset()
{
    const int w = m_view->documentWidth();
    const int h = m_view->documentHeight();
    renderRichView(m_view.get(), m_image.get());
    const QImage shot = played(m_image->picture());
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    // The right and bottom 10-pixel strips are left unpainted.
    for (int y = 0; y < h + 10; ++y)
        for (int x = w; x < w + 10; ++x)
            QCOMPARE(shot.pixelColor(x, y), QColor(Qt::magenta));
    for (int y = h; y < h + 10; ++y)
        QVERIFY(rowIs(shot, y, Qt::magenta, 0, w + 10));
    // The corners of the document's rectangle show the window colour.
    QCOMPARE(shot.pixelColor(0, 0), window);
    QCOMPARE(shot.pixelColor(w - 1, h - 1), window);

    // The document is drawn 3 pixels above its laid-out position: the rows of
    // the view's own painting appear 3 rows higher, so 2 margin rows stay blank.
    QImage laidOut(w, h, QImage::Format_ARGB32);
    laidOut.fill(window);
    {
        QPainter painter(&laidOut);
        m_view->paintDocument(&painter);
    }
    int firstInk = -1;
    for (int y = 0; y < h && firstInk < 0; ++y)
        if (!rowIs(laidOut, y, window, 0, w))
            firstInk = y;
    QVERIFY(firstInk >= 5);
    QVERIFY(rowIs(shot, 0, window, 0, w) && rowIs(shot, 1, window, 0, w));
    for (int y = firstInk; y < h; ++y)
        for (int x = 0; x < w; x += 3)
            QCOMPARE(shot.pixelColor(x, y - 3), laidOut.pixelColor(x, y));
}

void tst_dbrichview::renderIgnoresScrollAndSelection()
{
    m_bank->choice.setRecNo(3);
    m_view->resize(300, 40);
    renderRichView(m_view.get(), m_image.get());
    const QImage clean = played(m_image->picture());

    m_view->setVScrollPos(60);
    m_view->setHScrollPos(30);
    m_view->selectAll();
    QVERIFY(m_view->vScrollPos() > 0 && m_view->hasSelection());
    // Drawn afresh, not from the picture kept by the first rendering.
    platform::clearKeptPictures();
    QCOMPARE(renderRichView(m_view.get(), m_image.get()), clean.height());
    QCOMPARE(played(m_image->picture()), clean);
    QCOMPARE(m_view->vScrollPos(), 0);
    QCOMPARE(m_view->hScrollPos(), 0);
    QVERIFY(!m_view->hasSelection());
}

void tst_dbrichview::renderEmptyColumn_data()
{
    QTest::addColumn<int>("recNo");
    QTest::newRow("Null") << 4;
    QTest::newRow("empty text") << 5;
}

void tst_dbrichview::renderEmptyColumn()
{
    QFETCH(int, recNo);
    QTextDocument empty;
    empty.setDefaultFont(m_style.defaultFont());
    empty.setDocumentMargin(5);
    empty.setTextWidth(553);
    const int emptyHeight = qCeil(empty.size().height());

    m_bank->choice.setRecNo(recNo);
    const int result = renderRichView(m_view.get(), m_image.get());
    QCOMPARE(result, emptyHeight + 10);
    QCOMPARE(m_image->picture().boundingRect().size(), QSize(553 + 10, emptyHeight + 10));
    const QImage shot = played(m_image->picture());
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    for (int y = 0; y < emptyHeight; ++y)
        QVERIFY(rowIs(shot, y, window, 0, 553));
}

void tst_dbrichview::renderTallDocumentWhole()
{
    m_bank->choice.setRecNo(3);
    m_view->resize(553, 20);
    const int lineHeight = QFontMetrics(m_style.defaultFont()).height();
    const int result = renderRichView(m_view.get(), m_image.get());
    QVERIFY2(result >= 40 * lineHeight + 10 + 10, qPrintable(QString::number(result)));
    // The last line is inked near the bottom of the picture.
    const QImage shot = played(m_image->picture());
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    bool inked = false;
    for (int y = result - 10 - 5 - lineHeight; y < result - 10 - 5 && !inked; ++y)
        inked = !rowIs(shot, y, window, 0, 553);
    QVERIFY(inked);
}

void tst_dbrichview::renderTwiceGivesEqualPictures()
{
    m_bank->choice.next();
    const int first = renderRichView(m_view.get(), m_image.get());
    const QImage one = played(m_image->picture());
    Image other;
    QCOMPARE(renderRichView(m_view.get(), &other), first);
    QCOMPARE(played(other.picture()), one);
    // The first image kept its own copy.
    QCOMPARE(played(m_image->picture()), one);
}

void tst_dbrichview::renderAtNewWidth()
{
    m_bank->choice.setRecNo(3);
    const int wide = renderRichView(m_view.get(), m_image.get());
    QCOMPARE(m_image->picture().boundingRect().width(), 563);
    m_view->resize(150, 57);
    const int narrow = renderRichView(m_view.get(), m_image.get());
    QCOMPARE(m_image->picture().boundingRect().width(), 160);
    QVERIFY(narrow > wide);
    QCOMPARE(m_image->height(), narrow);
}

void tst_dbrichview::renderQuestionWithPictureAndChinese()
{
    m_bank->choice.next();
    const int h = renderRichView(m_view.get(), m_image.get());
    const QImage shot = played(m_image->picture(), Qt::white);
    if (qEnvironmentVariableIsSet("ORAVIK_RENDER_PNG"))
        shot.save(qEnvironmentVariable("ORAVIK_RENDER_PNG"));
    // The picture (80 x 40 pixels shown from a 1200 x 600 twips goal) is
    // centred on its own line below the text, in its own red.
    const int lineHeight = QFontMetrics(QFont(QStringLiteral("宋体"), 10)).height();
    int redRows = 0;
    for (int y = 0; y < h; ++y) {
        const QColor c = shot.pixelColor(563 / 2 - 5, y);
        if (c.red() > 150 && c.green() < 60 && c.blue() < 60)
            ++redRows;
    }
    QVERIFY2(redRows >= 38 && redRows <= 42, qPrintable(QString::number(redRows)));
    QCOMPARE(shot.pixelColor(563 / 2 - 5 - 45, lineHeight + 20), QColor(Qt::white));
    // The Chinese text is inked in the first line.
    bool inked = false;
    for (int y = 2; y < 2 + lineHeight && !inked; ++y)
        for (int x = 3; x < 40 && !inked; ++x)
            inked = shot.pixelColor(x, y).lightness() < 128;
    QVERIFY(inked);
}

// A document rendered again is drawn from the kept picture only while nothing
// that decides the picture has changed: after a change the picture is the one
// a first rendering gives.
void tst_dbrichview::renderAgainFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("content edited in place") << "edit";
    QTest::newRow("another record") << "move";
    QTest::newRow("width") << "width";
    QTest::newRow("window colour") << "colour";
}

void tst_dbrichview::renderAgainFollowsChanges()
{
    QFETCH(QString, change);
    const QPalette palette = QGuiApplication::palette();
    renderRichView(m_view.get(), m_image.get());
    const QImage before = played(m_image->picture());

    if (change == QLatin1String("edit")) {
        m_bank->choice.edit();
        m_bank->choice.fieldByName(QStringLiteral("Rec_Title"))
            .setAsString(QStringLiteral("<html><body><p>以下叙述中<b>错误</b>的是</p></body></html>"));
        m_bank->choice.post();
    } else if (change == QLatin1String("move")) {
        m_bank->choice.setRecNo(5); // empty: as high as the first, all blank
    } else if (change == QLatin1String("width")) {
        m_view->resize(400, 57);
    } else {
        QPalette other = palette;
        other.setColor(QPalette::Base, QColor(250, 240, 200));
        QGuiApplication::setPalette(other);
    }
    renderRichView(m_view.get(), m_image.get());
    const QImage again = played(m_image->picture());
    platform::clearKeptPictures();
    Image fresh;
    renderRichView(m_view.get(), &fresh);
    QGuiApplication::setPalette(palette);

    QCOMPARE(again, played(fresh.picture()));
    QVERIFY(again != before);
}

// Each picture is decoded once and then kept; what comes back for a picture
// is what decoding it afresh under the same limits gives, even when it was
// kept under wider ones.
void tst_dbrichview::keptPictureKeepsTheLimits_data()
{
    QTest::addColumn<int>("maxSide");
    QTest::addColumn<qint64>("maxPixels");
    QTest::newRow("within") << 4096 << qint64(4 * 1024 * 1024);
    QTest::newRow("side too long") << 60 << qint64(4 * 1024 * 1024);
    QTest::newRow("too many pixels") << 4096 << qint64(80 * 40 - 1);
    QTest::newRow("exactly at the limits") << 80 << qint64(80 * 40);
}

void tst_dbrichview::keptPictureKeepsTheLimits()
{
    QFETCH(int, maxSide);
    QFETCH(qint64, maxPixels);
    const QByteArray jpeg = QByteArray::fromHex(jpegHex(80, 40, QColor(0, 0, 200)));
    const QImage wide = platform::keptPicture(jpeg);
    QCOMPARE(wide.size(), QSize(80, 40));
    platform::RtfLimits limits;
    limits.maxPictureSide = maxSide;
    limits.maxPicturePixels = maxPixels;
    const QImage kept = platform::keptPicture(jpeg, limits);
    const QImage afresh = platform::RtfReader::decodePicture(jpeg, limits);
    QCOMPARE(kept.isNull(), afresh.isNull());
    QCOMPARE(kept, afresh);
}

void tst_dbrichview::inlinePicturesWithinTheDocumentsBudget_data()
{
    QTest::addColumn<QList<QByteArray>>("pictures");
    QTest::addColumn<int>("shown");
    QList<QByteArray> large, scanned;
    for (int i = 0; i < 80; ++i)
        large << testing_support::plainPng(QSize(2048, 2048), QColor(i, 0, 200));
    for (int i = 0; i < 20; ++i)
        scanned << testing_support::manyScanJpeg(QSize(2048, 2048), 90, 40 + i);
    // Sixteen million pixels in all; ninety scans of four million pixels leave
    // work for no other picture.
    QTest::newRow("80 pictures of 4 million pixels") << large << 4;
    QTest::newRow("20 JPEGs of 90 scans") << scanned << 1;
}

// A stored document's inline pictures spend one budget, decoded or not, each
// picture once however often the layout asks for it: the document is shown
// within bounds.
void tst_dbrichview::inlinePicturesWithinTheDocumentsBudget()
{
    QFETCH(QList<QByteArray>, pictures);
    QFETCH(int, shown);
    QStringList names;
    QString html = QStringLiteral("<html><body><p>x");
    for (int i = 0; i < pictures.size(); ++i) {
        const char *type = pictures[i].startsWith("\xFF\xD8") ? "jpeg" : "png";
        names << QStringLiteral("data:image/%1;n=%2;base64,%3").arg(type).arg(i).arg(QString::fromLatin1(pictures[i].toBase64()));
        html += QStringLiteral("<img src=\"%1\" width=8 height=8>").arg(names.last());
    }
    m_view->setDataSource(nullptr);
    m_view->loadContent(html);
    QElapsedTimer clock;
    clock.start();
    renderRichView(m_view.get(), m_image.get());
    renderRichView(m_view.get(), m_image.get());
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    int decoded = 0;
    for (const QString &name : names)
        decoded += m_view->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().width() > 1;
    QCOMPARE(decoded, shown);
}

void tst_dbrichview::documentTheLayoutWouldNotFinishIsRefused_data() { testing_support::addLayoutBombRows(); }

// A bank document whose layout would freeze the program is refused with a box
// that says why, at once, as the question's picture is made; the next question
// shows as ever.
void tst_dbrichview::documentTheLayoutWouldNotFinishIsRefused()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, reason);
    m_bank->choice.close();
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open(m_bank->file.toUtf8().constData(), &handle), SQLITE_OK);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(handle, "update tbl_Choice set Rec_Title=? where Rec_QNo=1", -1, &update, nullptr);
    sqlite3_bind_text(update, 1, html.constData(), int(html.size()), SQLITE_TRANSIENT);
    QCOMPARE(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(handle);
    m_bank->choice.open();

    QElapsedTimer clock;
    clock.start();
    const QString error = testing_support::raised([this] { renderRichView(m_view.get(), m_image.get()); });
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(error.startsWith(QStringLiteral("题库中的文档无法显示：")) && error.contains(reason), qPrintable(error));

    m_bank->choice.next();
    QVERIFY(renderRichView(m_view.get(), m_image.get()) > 10);
    QVERIFY(m_view->document()->toPlainText().startsWith(QStringLiteral("中文 picture:")));
}

void tst_dbrichview::refusedDocumentLeavesTheViewAsItWas_data() { testing_support::addLayoutBombRows(); }

// The check reads the HTML into the document the view would lay out; a refused
// one never takes the place of the document the view holds.
void tst_dbrichview::refusedDocumentLeavesTheViewAsItWas()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, reason);
    m_view->setDataSource(nullptr);
    m_view->loadContent(QStringLiteral("<html><body><p>before</p></body></html>"));
    QTextDocument *before = m_view->document();
    const QString error = testing_support::raised([&] { m_view->loadContent(QString::fromUtf8(html)); });
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(m_view->document(), before);
    QCOMPARE(m_view->document()->toPlainText(), QStringLiteral("before"));
}

// Every rich-text document of the delivered bank is laid out, none refused.
void tst_dbrichview::deliveredDocumentsAreLaidOut()
{
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open_v2(ORAVIK_BIN_DIR "/Question.mdb", &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *documents = nullptr;
    QCOMPARE(sqlite3_prepare_v2(handle,
                                "select Rec_Title from tbl_Choice union all select Answer_A from tbl_Choice"
                                " union all select Answer_B from tbl_Choice union all select Answer_C from tbl_Choice"
                                " union all select Answer_D from tbl_Choice union all select Rec_Analy from tbl_Choice"
                                " union all select Rec_Title from tbl_Blank union all select Rec_Analy from tbl_Blank"
                                " union all select Rec_Title from tbl_Operation union all select Rec_Analy from tbl_Operation",
                                -1, &documents, nullptr),
             SQLITE_OK);
    m_view->setDataSource(nullptr);
    int rich = 0;
    while (sqlite3_step(documents) == SQLITE_ROW) {
        const QString content = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(documents, 0)));
        if (!content.trimmed().startsWith(QLatin1Char('<')))
            continue;
        ++rich;
        const QString error = testing_support::raised([&] { m_view->loadContent(content); });
        QVERIFY2(error.isEmpty(), qPrintable(error + QLatin1Char('\n') + content));
    }
    sqlite3_finalize(documents);
    sqlite3_close(handle);
    QVERIFY(rich > 100);
}

ORAVIK_TEST_MAIN(tst_dbrichview)

#include "tst_dbrichview.moc"
