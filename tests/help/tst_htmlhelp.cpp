// The help control loader with the built control and opexam's built help file:
// what a missing or unfit library reports, loading and initialising once at the
// first request, the default topic and a named topic shown, a missing help file.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/help/htmlhelp.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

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

} // namespace

class TestHtmlHelp : public QObject {
    Q_OBJECT

private slots:
    // The loader's state lasts for the whole run, so these run in this order:
    // the failures first, while nothing is bound.
    void noLibraryRaisesAndStoresNothing();
    void libraryWithoutEntryRaisesAndIsLetGo();
    void firstRequestLoadsAndInitialisesOnce();
    void namedTopicAndContents();
    void missingHelpFileRaises();
};

void TestHtmlHelp::noLibraryRaisesAndStoresNothing()
{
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

void TestHtmlHelp::libraryWithoutEntryRaisesAndIsLetGo()
{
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

void TestHtmlHelp::firstRequestLoadsAndInitialisesOnce()
{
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

void TestHtmlHelp::namedTopicAndContents()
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

void TestHtmlHelp::missingHelpFileRaises()
{
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/Help.chm");
    QCOMPARE(raisedBy([&] { HtmlHelp(nullptr, missing, HH_DISPLAY_TOPIC, 0); }),
             QStringLiteral("找不到帮助文件“") + windowsPath(missing) + QStringLiteral("”。"));
    // Neither does a file that is not a help file open.
    QFile junk(missing);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a compiled help file");
    junk.close();
    QVERIFY(raisedBy([&] { HtmlHelp(nullptr, missing, HH_DISPLAY_TOPIC, 0); }).startsWith(QStringLiteral("无法打开")));
    // The control stays bound.
    QVERIFY(htmlHelpLoaded());
}

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    TestHtmlHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_htmlhelp.moc"
