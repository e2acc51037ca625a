// The help control loader with the built control and opexam's built help file:
// what a missing or unfit library reports, loading and initialising once at the
// first request, the window centred on the screen, the default topic and a
// named topic shown, a help file missing or no file at all;
// hostile help files (made by the test) refused with their reason, contents
// nested beyond reason shown within bounds, pages that point at local files,
// pages the layout would never finish.
#include "chm_fixture.h"
#include "platform/help/hhctrl/chm_archive.h"

#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/doc/page_pictures.h"
#include "platform/help/htmlhelp.h"
#include "tests/support/costly_pictures.h"
#include "tests/support/layout_bombs.h"
#include "tests/support/test_main.h"
#include "tests/support/waiting_pipe.h"

#include <QApplication>
#include <QDir>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <sys/stat.h>

#include <csignal>

using namespace platform;

namespace {

const QString kHelpFile = QStringLiteral(ORAVIK_BIN_DIR "/help/sj/Help.chm");

QWidget *helpWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWindow"))
            return w;
    return nullptr;
}

QString raisedBy(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

// The cases of the loader itself: each needs a run in which no control has
// been bound yet, since the loader keeps the one it bound for the whole run.
bool isLoaderCase()
{
    const QByteArray name = QTest::currentTestFunction();
    return name == "noLibraryRaisesAndStoresNothing" || name == "libraryWithoutEntryRaisesAndIsLetGo"
        || name == "firstRequestLoadsAndInitialisesOnce";
}

// Runs the current case alone in a new run of this program; its output is the
// failure's message when it fails there.
void runAlone()
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction())});
    QVERIFY(run.waitForFinished(120000));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());
}

} // namespace

class tst_htmlhelp : public QObject {
    Q_OBJECT

private slots:
    void init();

    // The loader's own cases run where nothing is bound: in this run while
    // that holds, else each alone in a run of its own.
    void noLibraryRaisesAndStoresNothing();
    void libraryWithoutEntryRaisesAndIsLetGo();
    void firstRequestLoadsAndInitialisesOnce();
    void namedTopicAndContents();
    void everyDeliveredPageIsShown();
    void unreadableHelpFileRaises_data();
    void unreadableHelpFileRaises();
    void hostileFileRaisesWithReasonAndHelpGoesOn();
    void deepContentsShownWithinBounds();
    void fileRewrittenMeanwhileIsReadAgain();
    void pageLoadsNothingOutsideTheFile_data();
    void pageLoadsNothingOutsideTheFile();
    void pageTheLayoutWouldNotFinishShowsWhy_data();
    void pageTheLayoutWouldNotFinishShowsWhy();
    void pagePicturesWithinTheBudget_data();
    void pagePicturesWithinTheBudget();
    void pagesAfterTheReaderEnded();

private:
    QTemporaryDir m_dir;
    QString write(const QString &name, const QByteArray &bytes) { return chm_fixture::write(m_dir, name, bytes); }
};

// The control's cases find the delivered control bound, as a program has it
// after its first help request.
void tst_htmlhelp::init()
{
    if (isLoaderCase() || htmlHelpLoaded())
        return;
    setHtmlHelpLibraryPaths({QStringLiteral(ORAVIK_HHCTRL)});
    QVERIFY(HtmlHelp(nullptr, kHelpFile, HH_DISPLAY_TOPIC, 0) != 0);
    helpWindow()->hide();
}

void tst_htmlhelp::noLibraryRaisesAndStoresNothing()
{
    if (htmlHelpLoaded())
        return runAlone();
    QTemporaryDir empty;
    setHtmlHelpLibraryPaths({empty.path() + QStringLiteral("/hhctrl.ocx")});
    for (int attempt = 0; attempt < 2; ++attempt) { // the next call tries again
        // Which file could not be opened, in Chinese; the control's own words after it.
        QCOMPARE(raisedBy([] { HtmlHelp(nullptr, kHelpFile, HH_DISPLAY_TOPIC, 0); }),
                 QStringLiteral("无法打开帮助文件“") + windowsPath(kHelpFile)
                     + QStringLiteral("”：没有安装帮助控件 hhctrl.ocx。\nHHCtrl.OCX not installed!\r HTMLHELP cannot displayed!"));
        QVERIFY(!htmlHelpLoaded());
    }
}

void tst_htmlhelp::libraryWithoutEntryRaisesAndIsLetGo()
{
    if (htmlHelpLoaded())
        return runAlone();
    if (QStringLiteral(ORAVIK_CHM_LIBRARY).isEmpty())
        QSKIP("no shared library at hand without the entry");
    setHtmlHelpLibraryPaths({QStringLiteral(ORAVIK_CHM_LIBRARY)});
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString message = raisedBy([] { HtmlHelp(nullptr, kHelpFile, HH_DISPLAY_TOPIC, 0); });
        QVERIFY2(message.startsWith(QStringLiteral("无法打开帮助文件“") + windowsPath(kHelpFile) + QStringLiteral("”："))
                     && message.endsWith(QStringLiteral("。\nFunction HTMLHELP cannot loaded!")),
                 qPrintable(message));
        QVERIFY(!htmlHelpLoaded());
    }
}

void tst_htmlhelp::firstRequestLoadsAndInitialisesOnce()
{
    if (htmlHelpLoaded())
        return runAlone();
    QVERIFY2(QFile::exists(kHelpFile), qPrintable(kHelpFile));
    // A system folder copy that does not load gives way to the next one.
    QTemporaryDir system;
    QFile stub(system.path() + QStringLiteral("/hhctrl.ocx"));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    stub.write("MZ not a library here");
    stub.close();
    setHtmlHelpLibraryPaths({stub.fileName(), QStringLiteral(ORAVIK_HHCTRL)});

    QWidget caller;
    const quintptr first = HtmlHelp(&caller, kHelpFile, HH_DISPLAY_TOPIC, 0);
    QVERIFY(first != 0);
    QVERIFY(htmlHelpLoaded());
    QCOMPARE(htmlHelpLibraryPath(), QStringLiteral(ORAVIK_HHCTRL));
    QCOMPARE(htmlHelpCookie(), quint32(1));

    QWidget *window = helpWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("上机考试模拟系统 帮助"));
    // The window places itself, centred in the screen's available area, rather
    // than where the window manager would put it.
    const QRect area = window->screen()->availableGeometry();
    QCOMPARE(window->size(), QSize(780, 560));
    QVERIFY2((window->frameGeometry().center() - area.center()).manhattanLength() <= 2
                 && area.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2").arg(window->x()).arg(window->y())));
    auto *page = window->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    QVERIFY(page);
    QCOMPARE(page->source().path(), QStringLiteral("/index.htm"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("使用说明")));

    // Later requests only forward: same window, no second initialisation, and the
    // paths set now are not looked at.
    setHtmlHelpLibraryPaths({QStringLiteral("/nonexistent/hhctrl.ocx")});
    window->hide();
    QCOMPARE(HtmlHelp(&caller, kHelpFile, HH_DISPLAY_TOPIC, 0), first);
    QCOMPARE(htmlHelpCookie(), quint32(1));
    QVERIFY(window->isVisible());
}

void tst_htmlhelp::namedTopicAndContents()
{
    HtmlHelp(nullptr, kHelpFile + QStringLiteral("::/exam.htm>main"), HH_DISPLAY_TOPIC, 0);
    QWidget *window = helpWindow();
    QVERIFY(window);
    auto *page = window->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    QCOMPARE(page->source().path(), QStringLiteral("/exam.htm"));
    // The page's picture comes out of the help file.
    const QImage picture = page->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("exam_window.png")))
                               .value<QImage>();
    QCOMPARE(picture.size(), QSize(260, 190));

    auto *contents = window->findChild<QTreeWidget *>(QStringLiteral("helpContents"));
    QVERIFY(contents);
    QCOMPARE(contents->topLevelItemCount(), 1);
    QTreeWidgetItem *manual = contents->topLevelItem(0);
    QCOMPARE(manual->text(0), QStringLiteral("使用说明"));
    QCOMPARE(manual->childCount(), 5);
    QTreeWidgetItem *vc = manual->child(2);
    QCOMPARE(vc->text(0), QStringLiteral("启动 Visual C++ 6.0"));

    // Choosing an entry shows its page.
    const QRect cell = contents->visualItemRect(vc);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE(page->source().path(), QStringLiteral("/vc6.htm"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("没有安装Visual C++！")));
}

// Each page of the delivered help file is laid out, none refused.
void tst_htmlhelp::everyDeliveredPageIsShown()
{
    QVERIFY(HtmlHelp(nullptr, kHelpFile, HH_DISPLAY_TOPIC, 0) != 0);
    QWidget *window = helpWindow();
    auto *page = window->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    auto *contents = window->findChild<QTreeWidget *>(QStringLiteral("helpContents"));
    int pages = 0;
    for (QTreeWidgetItemIterator it(contents); *it; ++it) {
        const QString local = (*it)->data(0, Qt::UserRole).toString();
        if (local.isEmpty())
            continue;
        page->setSource(QUrl(local));
        QVERIFY2(!page->toPlainText().startsWith(QStringLiteral("无法显示页面")), qPrintable(page->toPlainText()));
        QVERIFY2(page->toPlainText().size() > 40, qPrintable(local));
        ++pages;
    }
    QCOMPARE(pages, 6);
}

// What stands at the help file's name decides the box: nothing there is "not
// found"; a name that is there but no file says so, not "not found", nor is it
// opened (a pipe would wait, a device read without end); a file that is no
// help file is damaged.
void tst_htmlhelp::unreadableHelpFileRaises_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says"); // after the file's name
    const QString notFile = QStringLiteral("”：这不是一个普通文件。");
    QTest::newRow("missing") << "missing" << QStringLiteral("”。");
    QTest::newRow("link leading nowhere") << "dangling" << QStringLiteral("”。");
    QTest::newRow("link to /dev/zero") << "zero" << notFile;
    QTest::newRow("folder") << "folder" << notFile;
    QTest::newRow("pipe without a writer") << "pipe" << notFile;
    QTest::newRow("not a help file") << "junk" << QStringLiteral("”：文件已损坏，或者不是帮助文件。");
}

void tst_htmlhelp::unreadableHelpFileRaises()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Help.chm");
    if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/gone.chm"), file));
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(file));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == QLatin1String("junk"))
        chm_fixture::write(dir, QStringLiteral("Help.chm"), "not a compiled help file");

    QElapsedTimer clock;
    clock.start();
    const QString raised = raisedBy([&] { HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0); });
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    const QString start = kind == QLatin1String("missing") || kind == QLatin1String("dangling")
                              ? QStringLiteral("找不到帮助文件“")
                              : QStringLiteral("无法打开帮助文件“");
    QVERIFY2(raised.startsWith(start + windowsPath(file) + says), qPrintable(raised));
    // The control stays bound.
    QVERIFY(htmlHelpLoaded());
}

void tst_htmlhelp::hostileFileRaisesWithReasonAndHelpGoesOn()
{
    using namespace chm_fixture;
    const QString hostile = write(QStringLiteral("huge.chm"),
                                  build({{"/#SYSTEM", system("toc.hhc", "index.htm", "x"), quint64(1) << 40},
                                         {"/index.htm", "<p>x"}}));
    QCOMPARE(raisedBy([&] { HtmlHelp(nullptr, hostile, HH_DISPLAY_TOPIC, 0); }),
             QStringLiteral("无法打开帮助文件“") + windowsPath(hostile)
                 + QStringLiteral("”：文件已损坏，或者不是帮助文件。\n"
                                  "文件中的条目“/#SYSTEM”声明的长度为 1099511627776 字节，超过了允许的 33554432 字节。"));
    // A file that makes the help library divide by zero is refused before it gets there.
    const QString dividing = write(QStringLiteral("window0.chm"), build(compressionRecords(0)));
    QVERIFY(raisedBy([&] { HtmlHelp(nullptr, dividing, HH_DISPLAY_TOPIC, 0); })
                .endsWith(QStringLiteral("：文件已损坏，或者不是帮助文件。\n压缩数据的控制记录无效（窗口大小 0）。")));

    // The delivered help file shows as before.
    QVERIFY(HtmlHelp(nullptr, kHelpFile, HH_DISPLAY_TOPIC, 0) != 0);
    auto *page = helpWindow()->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    QCOMPARE(page->source().path(), QStringLiteral("/index.htm"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("使用说明")));
}

void tst_htmlhelp::deepContentsShownWithinBounds()
{
    QByteArray contents;
    for (int i = 0; i < 50000; ++i)
        contents += "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"level\">"
                    "<param name=\"Local\" value=\"index.htm\"></object>";
    const QString file = write(QStringLiteral("deep.chm"), chm_fixture::helpFile("<p>deep contents", contents));
    QVERIFY(HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0) != 0);
    QWidget *window = helpWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Fixture"));
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("helpContents"));
    int depth = 0;
    for (QTreeWidgetItem *item = tree->topLevelItem(0); item; item = item->child(0)) {
        QVERIFY(item->isExpanded());
        ++depth;
    }
    QCOMPARE(depth, hhctrl::kMaxContentsDepth);
    QTRY_VERIFY(window->isVisible());
}

// A help file rewritten while the program runs (a newer copy put in its place)
// is read again: the page is the new file's, not one read by the old listing.
void tst_htmlhelp::fileRewrittenMeanwhileIsReadAgain()
{
    const QString file = write(QStringLiteral("rewritten.chm"), chm_fixture::helpFile("<p>first edition"));
    QVERIFY(HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0) != 0);
    auto *page = helpWindow()->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("first edition")));

    // Longer, so that the new file's entries lie where the old listing has none.
    write(QStringLiteral("rewritten.chm"), chm_fixture::helpFile("<p>second edition " + QByteArray(4096, 'x')));
    QVERIFY(HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0) != 0);
    QVERIFY(page->toPlainText().contains(QStringLiteral("second edition")));

    // Damaged meanwhile: the box says so, and no emptied window is left open
    // behind it.
    write(QStringLiteral("rewritten.chm"), QByteArray(40000, '\x5a'));
    QVERIFY(raisedBy([&] { HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0); }).contains(QStringLiteral("文件已损坏")));
    QVERIFY(!helpWindow()->isVisible());
}

void tst_htmlhelp::pageLoadsNothingOutsideTheFile_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("loads");
    QTest::newRow("file: url") << QStringLiteral("file:///dev/zero") << false;
    QTest::newRow("file: url without slashes") << QStringLiteral("file:/etc/passwd") << false;
    QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << false;
    QTest::newRow("path out of the file") << QStringLiteral("../../../../etc/passwd") << false;
    QTest::newRow("qrc") << QStringLiteral("qrc:/qt-project.org/qmime/freedesktop.org.xml") << false;
    QTest::newRow("web") << QStringLiteral("http://127.0.0.1:9/x.png") << false;
    QTest::newRow("data") << QStringLiteral("data:text/plain,x") << false;
    QTest::newRow("the file's own picture") << QStringLiteral("pic.png") << true;
    QTest::newRow("the file's own scheme") << QStringLiteral("ms-its:other.chm::/pic.png") << true;
}

void tst_htmlhelp::pageLoadsNothingOutsideTheFile()
{
    QFETCH(QString, url);
    QFETCH(bool, loads);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The page also names a local picture and a pipe nobody writes to by their
    // paths: neither may be read while the page is shown.
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString outside = m_dir.filePath(QStringLiteral("outside.png"));
    QVERIFY(red.save(outside));
    testing_support::WaitingPipe pipe(m_dir.filePath(QStringLiteral("pipe.png")));
    QVERIFY(pipe.made());
    const QByteArray html = "<p>page<img src=\"file:///dev/zero\"><img src=\"" + QFile::encodeName(outside)
        + "\"><img src=\"" + QFile::encodeName(pipe.path()) + "\"><a href=\"file:///etc/passwd\">link</a>";
    const QString file = write(QStringLiteral("local.chm"),
                               chm_fixture::build({{"/#SYSTEM", chm_fixture::system("", "index.htm", "Local")},
                                                   {"/index.htm", html},
                                                   {"/pic.png", png}}));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0) != 0);
    auto *page = helpWindow()->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    const QImage shown = page->viewport()->grab().toImage(); // laid out and painted, every picture asked for
    QVERIFY2(clock.elapsed() < 1500 && !pipe.waitedOn(), qPrintable(QString::number(clock.elapsed())));
    QVERIFY(page->toPlainText().contains(QStringLiteral("page")));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QVERIFY2(shown.pixelColor(x, y) != QColor(Qt::red), "the local picture is shown");
    const QImage answer = page->loadResource(QTextDocument::ImageResource, QUrl(url)).value<QImage>();
    QCOMPARE(answer, loads ? picture.convertToFormat(answer.format()) : platform::missingPicture());
    QCOMPARE(!page->loadResource(QTextDocument::HtmlResource, QUrl(url)).toString().isEmpty(), loads);

    // Following the page's file: link shows nothing else.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Tab);
    QVERIFY(page->textCursor().hasSelection()); // the link
    QTest::keyClick(page, Qt::Key_Return);
    QCOMPARE(page->source().path(), QStringLiteral("/index.htm"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("page")));
}

void tst_htmlhelp::pageTheLayoutWouldNotFinishShowsWhy_data() { testing_support::addLayoutBombRows(); }

// A page whose layout would freeze the program shows only why, at once, and
// the window goes on to the file's other pages.
void tst_htmlhelp::pageTheLayoutWouldNotFinishShowsWhy()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, reason);
    // A file of its own per row: the window keeps a file it has open.
    const QString file = write(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".chm"),
                               chm_fixture::build({{"/#SYSTEM", chm_fixture::system("", "index.htm", "Bomb")},
                                                   {"/index.htm", html},
                                                   {"/other.htm", "<p>other page"}}));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0) != 0);
    QWidget *window = helpWindow();
    QTRY_VERIFY(window->isVisible());
    QCoreApplication::processEvents(); // painted
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    auto *page = window->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    QVERIFY2(page->toPlainText().startsWith(QStringLiteral("无法显示页面“/index.htm”：")) && page->toPlainText().contains(reason),
             qPrintable(page->toPlainText()));

    QVERIFY(HtmlHelp(nullptr, file + QStringLiteral("::/other.htm"), HH_DISPLAY_TOPIC, 0) != 0);
    QCOMPARE(page->toPlainText(), QStringLiteral("other page"));
}

void tst_htmlhelp::pagePicturesWithinTheBudget_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("namedApart"); // each reference by a name of its own
    QTest::addColumn<int>("shown");       // of twenty
    using namespace testing_support;
    QTest::newRow("20 references to a 5600 by 5600 PNG") << plainPng(QSize(5600, 5600)) << false << 0;
    // Sixteen million pixels each: four make a page's sixty-four million.
    QTest::newRow("20 names of a 4000 by 4000 PNG") << plainPng(QSize(4000, 4000)) << true << 4;
    QTest::newRow("20 names of a JPEG of 200 scans") << manyScanJpeg(QSize(2048, 2048), 200) << true << 0;
}

// A help page's pictures spend the budget the help browser's pages have: no
// picture beyond one picture's limits is decoded, and the page's pictures
// together stay within the page's.
void tst_htmlhelp::pagePicturesWithinTheBudget()
{
    QFETCH(QByteArray, picture);
    QFETCH(bool, namedApart);
    QFETCH(int, shown);
    QStringList names;
    QByteArray html = "<p>pictures";
    for (int i = 0; i < 20; ++i) {
        names << (namedApart ? QStringLiteral("pic.bin?%1").arg(i) : QStringLiteral("pic.bin"));
        html += "<img src=\"" + names.last().toUtf8() + "\" width=8 height=8>";
    }
    const QString file = write(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".chm"),
                               chm_fixture::build({{"/#SYSTEM", chm_fixture::system("", "index.htm", "Pictures")},
                                                   {"/index.htm", html},
                                                   {"/pic.bin", picture}}));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0) != 0);
    auto *page = helpWindow()->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    page->viewport()->grab(); // laid out and painted, every picture asked for
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(page->toPlainText().startsWith(QStringLiteral("pictures")));
    int decoded = 0;
    for (const QString &name : names)
        decoded += page->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().width() > 1;
    QCOMPARE(decoded, namedApart ? shown : qMin(shown, 1));
}

// The reader ended between two pages (killed, or out of its CPU time after a
// long session): the next page is read by a new one. When the file cannot be
// read any more, the page says why instead of showing blank.
void tst_htmlhelp::pagesAfterTheReaderEnded()
{
    const QString file = write(QStringLiteral("ended.chm"),
                               chm_fixture::build({{"/#SYSTEM", chm_fixture::system("", "index.htm", "Ended")},
                                                   {"/index.htm", "<p>first page"},
                                                   {"/other.htm", "<p>other page"},
                                                   {"/third.htm", "<p>third page"}}));
    QVERIFY(HtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0) != 0);
    auto *page = helpWindow()->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    QCOMPARE(page->toPlainText(), QStringLiteral("first page"));
    const auto killReader = [] {
        const QList<pid_t> readers = chm_fixture::readerProcesses();
        QCOMPARE(readers.size(), 1);
        QCOMPARE(::kill(readers.first(), SIGKILL), 0);
        QTRY_VERIFY(chm_fixture::readerProcesses().isEmpty());
    };
    killReader();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(HtmlHelp(nullptr, file + QStringLiteral("::/other.htm"), HH_DISPLAY_TOPIC, 0) != 0);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(page->toPlainText(), QStringLiteral("other page"));

    // Damaged meanwhile, its size and time kept: the new reader cannot open it.
    const QDateTime modified = QFileInfo(file).lastModified();
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::ReadWrite));
    damaged.write(QByteArray(int(damaged.size()), '\x5a'));
    QVERIFY(damaged.flush());
    QVERIFY(damaged.setFileTime(modified, QFileDevice::FileModificationTime));
    damaged.close();
    killReader();
    QVERIFY(HtmlHelp(nullptr, file + QStringLiteral("::/third.htm"), HH_DISPLAY_TOPIC, 0) != 0);
    QCOMPARE(page->toPlainText(), QStringLiteral("无法显示页面“/third.htm”：文件头不是帮助文件的格式。"));
}

ORAVIK_TEST_MAIN(tst_htmlhelp)

#include "tst_htmlhelp.moc"
