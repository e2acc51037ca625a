// The help control's reading of a help file, with its reader process: contents
// sitemaps nested, quoted and bounded as a hostile file may have them; hostile
// files refused with their reason (a huge declared length, data past the end, a
// looping directory, the library dividing by zero or never ending), the next file
// read as before by a new reader.
#include "chm_fixture.h"
#include "platform/help/hhctrl/chm_archive.h"
#include "platform/help/hhctrl/reader_protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace hhctrl;

namespace {

QString kHelpFile = QStringLiteral(ORAVIK_BIN_DIR "/help/sj/Help.chm");

// Depth of the first-child chain and the number of entries in all.
int depthOf(const QList<ContentsEntry> &entries)
{
    int depth = 0;
    for (const QList<ContentsEntry> *level = &entries; !level->isEmpty(); level = &level->first().children)
        ++depth;
    return depth;
}

int countOf(const QList<ContentsEntry> &entries)
{
    int count = 0;
    QList<const QList<ContentsEntry> *> todo{&entries};
    while (!todo.isEmpty()) {
        const QList<ContentsEntry> *level = todo.takeLast();
        count += int(level->size());
        for (const ContentsEntry &e : *level)
            todo.append(&e.children);
    }
    return count;
}

QString entry(const QString &name, const QString &local = QString())
{
    return QStringLiteral("<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">%2</object>")
        .arg(name, local.isEmpty() ? QString() : QStringLiteral("<param name=\"Local\" value=\"%1\">").arg(local));
}

} // namespace

class tst_chm_archive : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sitemap_data();
    void sitemap();
    void systemRecords();
    void refusedFiles_data();
    void refusedFiles();
    void oversizedPageIsNotRead();
    void soundCompressionRecordsPass();
    void failingReader_data();
    void failingReader();
    void readerThatEndedIsReplaced_data();
    void readerThatEndedIsReplaced();

private:
    QTemporaryDir m_dir;
    QString write(const QByteArray &bytes);
};

void tst_chm_archive::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(ORAVIK_BIN_DIR "/chm_reader")));
    QVERIFY(m_dir.isValid());
}

// Each case starts with the built reader, the control's own request time and
// no reader running, also after a case that failed while it had another.
void tst_chm_archive::init()
{
    ReaderProcess::shared().stop();
    ReaderProcess::setProgram(QStringLiteral(ORAVIK_BIN_DIR "/chm_reader"));
    ReaderProcess::setRequestTimeout(5000);
}

QString tst_chm_archive::write(const QByteArray &bytes)
{
    static int n = 0;
    return chm_fixture::write(m_dir, QStringLiteral("f%1.chm").arg(++n), bytes);
}

void tst_chm_archive::sitemap_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("tree"); // name[local](children) ...
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("count");

    QTest::newRow("nested") << QStringLiteral("<UL>") + entry(QStringLiteral("a"), QStringLiteral("a.htm"))
            + QStringLiteral("<ul>") + entry(QStringLiteral("b"), QStringLiteral("dir\\b.htm")) + QStringLiteral("</ul>")
            + entry(QStringLiteral("c")) + QStringLiteral("</UL>")
                            << QStringLiteral("a[/a.htm](b[/dir/b.htm]) c[]") << 2 << 3;
    QTest::newRow("quotes hold '>' and the value may come first")
        << QStringLiteral("<ul><li><OBJECT type=\"text/sitemap\"><param value=\"x > y\" name='Name'>"
                          "<param name=Local value=p.htm></OBJECT></ul>")
        << QStringLiteral("x > y[/p.htm]") << 1 << 1;
    QTest::newRow("an entry outside any list is no entry")
        << entry(QStringLiteral("out")) + QStringLiteral("<ul>") + entry(QStringLiteral("in")) + QStringLiteral("</ul>")
        << QStringLiteral("in[]") << 1 << 1;
    QTest::newRow("an unfinished tag ends the text")
        << QStringLiteral("<ul>") + entry(QStringLiteral("a")) + QStringLiteral("<object <param name=\"Name\" value=\"b")
        << QStringLiteral("a[]") << 1 << 1;
    QTest::newRow("stray closings") << QStringLiteral("</ul></object></ul><ul>") + entry(QStringLiteral("a"))
                                    << QStringLiteral("a[]") << 1 << 1;

    // 50,000 lists deep, an entry in each: the tree stops deepening at the bound,
    // the entries past the count are left out.
    QString deep;
    for (int i = 0; i < 50000; ++i)
        deep += QStringLiteral("<ul>") + entry(QStringLiteral("e"));
    QTest::newRow("50,000 deep") << deep << QString() << kMaxContentsDepth << kMaxContentsEntries;
    QString wide = QStringLiteral("<ul>");
    for (int i = 0; i < kMaxContentsEntries + 10; ++i)
        wide += entry(QString::number(i));
    QTest::newRow("more entries than the bound") << wide << QString() << 1 << kMaxContentsEntries;
    QTest::newRow("an overlong name is cut")
        << QStringLiteral("<ul>") + entry(QString(5000, QLatin1Char('n'))) << QString(kMaxNameLength, QLatin1Char('n')) + QStringLiteral("[]")
        << 1 << 1;
}

void tst_chm_archive::sitemap()
{
    QFETCH(QString, html);
    QFETCH(QString, tree);
    QFETCH(int, depth);
    QFETCH(int, count);
    QElapsedTimer clock;
    clock.start();
    const QList<ContentsEntry> entries = ChmArchive::parseSitemap(html);
    QVERIFY2(clock.elapsed() < 5000, "one pass over the text");
    QCOMPARE(depthOf(entries), depth);
    QCOMPARE(countOf(entries), count);
    if (tree.isEmpty())
        return;
    std::function<QString(const QList<ContentsEntry> &)> show = [&](const QList<ContentsEntry> &level) {
        QStringList parts;
        for (const ContentsEntry &e : level)
            parts << e.name + QLatin1Char('[') + e.local + QLatin1Char(']')
                    + (e.children.isEmpty() ? QString() : QLatin1Char('(') + show(e.children) + QLatin1Char(')'));
        return parts.join(QLatin1Char(' '));
    };
    QCOMPARE(show(entries), tree);
}

void tst_chm_archive::systemRecords()
{
    SystemInfo info = ChmArchive::parseSystem(chm_fixture::system("toc.hhc", "dir\\p.htm", "标题"));
    QCOMPARE(info.contentsFile, QStringLiteral("/toc.hhc"));
    QCOMPARE(info.defaultTopic, QStringLiteral("/dir/p.htm"));
    // A record running past the end is not read; those before it are.
    QByteArray cut = chm_fixture::system("toc.hhc", "p.htm", "title");
    cut.chop(3);
    info = ChmArchive::parseSystem(cut);
    QCOMPARE(info.defaultTopic, QStringLiteral("/p.htm"));
    QVERIFY(info.title.isEmpty());
}

void tst_chm_archive::refusedFiles_data()
{
    using namespace chm_fixture;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not a help file") << QByteArray("ITSF and nothing more") << QStringLiteral("文件头不是帮助文件的格式。");
    QTest::newRow("#SYSTEM declared 2^40 bytes long")
        << build({{"/#SYSTEM", system("toc.hhc", "index.htm", "x"), quint64(1) << 40}, {"/index.htm", "<p>x"}})
        << QStringLiteral("文件中的条目“/#SYSTEM”声明的长度为 1099511627776 字节，超过了允许的 33554432 字节。");
    QTest::newRow("contents running past the end of the file")
        << build({{"/#SYSTEM", system("toc.hhc", "index.htm", "x")}, {"/toc.hhc", "<ul>", 100000}})
        << QStringLiteral("文件中的条目“/toc.hhc”声明的长度为 100000 字节，超出了文件本身的大小。");
    QTest::newRow("directory block pointing at itself")
        << helpFile("<p>page", QByteArray(), Options{0}) << QStringLiteral("文件目录首尾相连，同一条目重复出现。");
    // Given to the library, these divide by zero while opening (and the reader
    // would end on the signal): refused before it sees them.
    QTest::newRow("compression window of 0")
        << build(compressionRecords(0) + QList<Entry>{{"/index.htm", "<p>x"}})
        << QStringLiteral("压缩数据的控制记录无效（窗口大小 0）。");
    // The reset table with one field changed (what the library reads its frames by).
    const auto resetTableWith = [](int offset, quint64 value) {
        QByteArray bytes = build(compressionRecords(2));
        const qsizetype table = bytes.size() - 28 - 16 - 0x30; // before the content's and the control's
        qToLittleEndian(value, bytes.data() + table + offset);
        return bytes;
    };
    QTest::newRow("reset table frame length of 0") << resetTableWith(0x20, 0) << QStringLiteral("压缩数据的重置表无效。");
    // Found by fuzzing: the library's frame buffers are 0x8000 long whatever the
    // table says, and it copied from a wild pointer.
    QTest::newRow("reset table frame length of garbage")
        << resetTableWith(0x20, 0x4920726f6628676eull) << QStringLiteral("压缩数据的重置表无效。");
    QTest::newRow("reset table frame past the compressed data")
        << resetTableWith(0x28, 0x11) << QStringLiteral("压缩数据的重置表无效。");
    QTest::newRow("reset table longer than its frames")
        << resetTableWith(0x10, 0x8001) << QStringLiteral("压缩数据的重置表无效。");
    // The directory's block length is what the library allocates its blocks by.
    const auto withField = [](QByteArray bytes, int offset, quint32 value) {
        qToLittleEndian(value, bytes.data() + offset);
        return bytes;
    };
    const QByteArray plain = helpFile("<p>page");
    QTest::newRow("block length of 4 GB") << withField(plain, 0x78 + 0x10, 0xF0000000u)
                                          << QStringLiteral("文件目录的块长度（4026531840 字节）无效。");
    QTest::newRow("block length of 0") << withField(plain, 0x78 + 0x10, 0)
                                       << QStringLiteral("文件目录的块长度（0 字节）无效。");
    QTest::newRow("directory past the end") << withField(plain, 0x50, 0x7FFFFFFF)
                                            << QStringLiteral("文件头声明的目录（到第 2147483767 字节）超出了文件本身的大小。");
    QTest::newRow("data past the end") << withField(plain, 0x58, 0x7FFFFFFF)
                                       << QStringLiteral("文件头声明的数据起点（第 2147483647 字节）超出了文件本身的大小。");
    // Found by fuzzing: the library divided by zero over a reset table in section 64.
    QTest::newRow("reset table in a third section")
        << build(QList<Entry>{{compressionRecords(2)[0].path, compressionRecords(2)[0].data, ~quint64(0), 64}}
                 + compressionRecords(2).mid(1))
        << QStringLiteral("文件目录的结构无效。");
    QTest::newRow("first listing block past the directory") << withField(plain, 0x78 + 0x20, 5)
                                                             << QStringLiteral("文件目录的结构无效。");
    // An empty directory block that is its own successor: the library's listing
    // never ends; the reader is stopped.
    QTest::newRow("listing that never ends") << build({}, Options{0})
                                             << QStringLiteral("读取帮助文件超过 1 秒没有完成，已被中止。");
}

void tst_chm_archive::refusedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    ReaderProcess::setRequestTimeout(1000);
    ChmArchive archive;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!archive.open(write(file)));
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(archive.errorString(), reason);
    QVERIFY(!archive.isOpen());
    QVERIFY(archive.contents().isEmpty());

    // The same archive (a new reader where the old one ended) reads the next file.
    ReaderProcess::setRequestTimeout(5000);
    QVERIFY2(archive.open(kHelpFile), qPrintable(archive.errorString()));
    QCOMPARE(archive.defaultTopic(), QStringLiteral("/index.htm"));
    QVERIFY(archive.read(QStringLiteral("exam.htm")).contains("<html"));
    QCOMPARE(archive.contents().size(), 1);
}

void tst_chm_archive::oversizedPageIsNotRead()
{
    using namespace chm_fixture;
    ChmArchive archive;
    QVERIFY(archive.open(write(build({{"/#SYSTEM", system("", "index.htm", "x")},
                                      {"/index.htm", "<p>page"},
                                      {"/big.png", "PNG", quint64(1) << 40}}))));
    QVERIFY(archive.read(QStringLiteral("big.png")).isEmpty());
    QVERIFY(archive.errorString().contains(QStringLiteral("“/big.png”声明的长度为 1099511627776 字节")));
    // A refused entry leaves the file open.
    QVERIFY(archive.isOpen());
    QCOMPARE(archive.read(QStringLiteral("/index.htm")), QByteArray("<p>page"));
}

// The records the rows above bend, unbent: the file opens (the rows fail for their own field).
void tst_chm_archive::soundCompressionRecordsPass()
{
    using namespace chm_fixture;
    ChmArchive archive;
    QVERIFY2(archive.open(write(build(compressionRecords(2) + QList<Entry>{{"/#SYSTEM", system("", "index.htm", "x")},
                                                                       {"/index.htm", "<p>page"}}))),
             qPrintable(archive.errorString()));
    QCOMPARE(archive.read(QStringLiteral("index.htm")), QByteArray("<p>page"));
}

// Whatever the reader does, a request ends within its time with a reason, and
// the next file is read by a sound reader again.
void tst_chm_archive::failingReader_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$")
                             << QStringLiteral("读取帮助文件时出错，读取程序异常退出（信号 11）。");
    QTest::newRow("exits") << QByteArray("exit 0") << QStringLiteral("读取帮助文件时出错，读取程序意外退出。");
    QTest::newRow("never answers") << QByteArray("exec sleep 30")
                                   << QStringLiteral("读取帮助文件超过 1 秒没有完成，已被中止。");
    QTest::newRow("answers half a frame") << QByteArray("printf K; exec sleep 30")
                                          << QStringLiteral("读取帮助文件超过 1 秒没有完成，已被中止。");
    QTest::newRow("announces 4 GB") << QByteArray("printf 'K\\377\\377\\377\\377'; exec sleep 30")
                                    << QStringLiteral("读取帮助文件的程序返回了无法识别的数据。");
    QTest::newRow("unknown status") << QByteArray("printf 'Z\\0\\0\\0\\0'; exec sleep 30")
                                    << QStringLiteral("读取帮助文件的程序返回了无法识别的数据。");
    QTest::newRow("unknown refusal") << QByteArray("printf 'E\\11\\0\\0\\0\\377\\0\\0\\0\\0\\0\\0\\0\\0'; exec sleep 30")
                                     << QStringLiteral("读取帮助文件的程序返回了无法识别的数据。");
}

void tst_chm_archive::failingReader()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    const QString program = chm_fixture::write(m_dir, QStringLiteral("reader.sh"), "#!/bin/sh\n" + script + "\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    ReaderProcess::shared().stop();
    ReaderProcess::setProgram(program);
    ReaderProcess::setRequestTimeout(1000);
    ChmArchive archive;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!archive.open(kHelpFile));
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(archive.errorString(), reason);
    QVERIFY(!archive.readerUnavailable()); // a reader that started and failed is the file's doing
    QVERIFY(!ReaderProcess::shared().running());

    ReaderProcess::setProgram(QStringLiteral(ORAVIK_BIN_DIR "/chm_reader"));
    ReaderProcess::setRequestTimeout(5000);
    QVERIFY2(archive.open(kHelpFile), qPrintable(archive.errorString()));
}

// A reader that has ended between two reads (killed, or out of its CPU time
// after a long session) is replaced by one that opens the file again; when
// the new one fails as well, the file is given up with the reason, after two
// readers at most, and after one when it hung: another would hang as long.
void tst_chm_archive::readerThatEndedIsReplaced_data()
{
    QTest::addColumn<int>("signal");             // 0: stopped by the control
    QTest::addColumn<QByteArray>("replacement"); // a script; empty: the reader itself
    QTest::addColumn<QString>("reason");         // empty: the page is read
    QTest::addColumn<int>("readers");            // started for the read, at most
    QTest::newRow("killed") << int(SIGKILL) << QByteArray() << QString() << 1;
    QTest::newRow("out of its CPU time") << int(SIGXCPU) << QByteArray() << QString() << 1;
    QTest::newRow("replaced by readers that crash")
        << int(SIGKILL) << QByteArray("kill -SEGV $$") << QStringLiteral("读取帮助文件时出错，读取程序异常退出（信号 11）。") << 2;
    QTest::newRow("replaced by a reader that hangs")
        << 0 << QByteArray("exec sleep 30") << QStringLiteral("读取帮助文件超过 1 秒没有完成，已被中止。") << 1;
}

void tst_chm_archive::readerThatEndedIsReplaced()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, replacement);
    QFETCH(QString, reason);
    QFETCH(int, readers);
    ReaderProcess::shared().stop();
    ChmArchive archive;
    QVERIFY(archive.open(kHelpFile));
    const QList<pid_t> running = chm_fixture::readerProcesses();
    QCOMPARE(running.size(), 1);
    if (signal)
        QCOMPARE(::kill(running.first(), signal), 0);
    else
        ReaderProcess::shared().stop();
    QTRY_VERIFY(chm_fixture::readerProcesses().isEmpty());
    if (!replacement.isEmpty()) {
        const QString program = chm_fixture::write(m_dir, QStringLiteral("replacement.sh"), "#!/bin/sh\n" + replacement + "\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        ReaderProcess::setProgram(program);
    }
    ReaderProcess::setRequestTimeout(1000);
    const int starts = ReaderProcess::shared().starts();
    QElapsedTimer clock;
    clock.start();
    const QByteArray page = archive.read(QStringLiteral("exam.htm"));
    QVERIFY2(clock.elapsed() < 1900, qPrintable(QString::number(clock.elapsed())));
    ReaderProcess::setProgram(QStringLiteral(ORAVIK_BIN_DIR "/chm_reader"));
    ReaderProcess::setRequestTimeout(5000);
    const int started = ReaderProcess::shared().starts() - starts;
    QVERIFY2(started >= 1 && started <= readers, qPrintable(QString::number(started)));
    if (reason.isEmpty()) {
        QVERIFY2(page.contains("<html"), qPrintable(archive.errorString()));
        QVERIFY(archive.isOpen());
        return;
    }
    QVERIFY(page.isEmpty());
    QCOMPARE(archive.errorString(), reason);
    // Given up: nothing more is asked of a reader, and the reason stays.
    QVERIFY(archive.read(QStringLiteral("index.htm")).isEmpty());
    QCOMPARE(ReaderProcess::shared().starts(), starts + started);
    QCOMPARE(archive.errorString(), reason);
}

QTEST_GUILESS_MAIN(tst_chm_archive)
#include "tst_chm_archive.moc"
