// The shell calls against a throw-away wine prefix: batch files that delete and
// create folders and files (and refuse anything outside drive C), waiting for
// them, documents and programs handed on, and registry values read from the
// prefix's system.reg; also the batch file written in its place whatever lies
// there (platform/core/whole_file.h) and Windows paths matched on drive C
// without regard to case (platform/core/paths.h).
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"
#include "platform/winshell/winshell.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

void writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// What a program writes: the system code page, each line ended by CR LF.
void writeBatch(const QString &windowsFile, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += QTextCodec::codecForName("GBK")->fromUnicode(line) + "\r\n";
    writeFile(nativePath(windowsFile), bytes);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry below folder with its kind, size and content, to see that nothing
// outside drive C changed (links as links, never followed).
QStringList snapshot(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = info.filePath().mid(folder.size());
        if (info.isSymLink())
            out << name + QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            out << name + QLatin1Char('/');
        else
            out << name + QLatin1Char(' ') + QString::fromLatin1(readAll(info.filePath()).toHex());
    }
    out.sort();
    return out;
}

// The peak of the process's resident memory so far, in kilobytes.
qint64 peakMemoryKb()
{
    const QByteArray status = readAll(QStringLiteral("/proc/self/status"));
    const qsizetype at = status.indexOf("VmHWM:");
    return at < 0 ? 0 : status.mid(at + 6, status.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLongLong();
}

// Starts the peak afresh; false where the system does not allow it.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The files and folders the process holds open, by where they lie. Only
// what lies on the disk: the wake-up descriptor of the event loop of the
// runner's thread, which the first run starts and later runs keep, is no
// file the run left open.
QStringList openFiles()
{
    QStringList files;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        const QByteArray link = QFile::encodeName(descriptors.filePath(fd));
        char target[4096];
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length > 0 && target[0] == '/')
            files << QFile::decodeName(QByteArray(target, length));
    }
    files.sort();
    return files;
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

class tst_winshell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void batchCommands_data();
    void batchCommands();
    void batchRunsInOrderAndWaits();
    void batchEndsWithinBounds_data();
    void batchEndsWithinBounds();
    void batchFileReplacesALink_data();
    void batchFileReplacesALink();
    void documentsAndFolders_data();
    void documentsAndFolders();
    void programs();
    void registryStrings_data();
    void registryStrings();
    void registry32BitView_data();
    void registry32BitView();
    void registryReadWithinBounds_data();
    void registryReadWithinBounds();
    void pathsOnDriveCWithoutRegardToCase_data();
    void pathsOnDriveCWithoutRegardToCase();
    void desktopOpener_data();
    void desktopOpener();

private:
    QTemporaryDir m_home; // holds the prefix and, beside it, what lies outside drive C
    QString m_outside;
};

void tst_winshell::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("WINEPREFIX", QFile::encodeName(m_home.path() + QStringLiteral("/prefix")));
    QCOMPARE(driveC(), m_home.path() + QStringLiteral("/prefix/drive_c"));
    m_outside = m_home.path() + QStringLiteral("/outside");
}

void tst_winshell::init()
{
    QDir(driveC()).removeRecursively();
    QDir(m_outside).removeRecursively();
    QVERIFY(QDir().mkpath(driveC()));
    writeFile(m_outside + QStringLiteral("/keep.txt"));
    writeFile(m_outside + QStringLiteral("/sub/keep.txt"));
}

void tst_winshell::cleanup()
{
    setUrlOpener({});
    setProgramLauncher({});
    setWineProgram(QString());
}

// Each row: entries made under drive C first (a file, or "name -> target" a link,
// the target being OUT/... for the folder outside drive C or C/... for drive C), the batch's lines
// (OUT stands for the outside folder), then paths below drive C that must exist
// and that must be gone afterwards. Nothing outside drive C may change.
void tst_winshell::batchCommands_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("gone");

    const QStringList candidate{"wExam/84233633/proj.dsw", "wExam/84233633/src/main.cpp",
                                "wExam/84233633/标准答案文件/ans.cpp"};
    QTest::newRow("rd /s /q removes the whole tree")
        << candidate << QStringList{"rd /s /q c:\\wExam\\84233633"} << QStringList{"wExam"}
        << QStringList{"wExam/84233633"};
    QTest::newRow("quoted path with blanks and Chinese, upper case")
        << QStringList{"考生 目录/a/b.txt", "考生 目录2/c.txt"} << QStringList{"@echo off", "RD /S /Q \"C:\\考生 目录\""}
        << QStringList{"考生 目录2/c.txt"} << QStringList{"考生 目录"};
    QTest::newRow("rd without /s leaves a folder that is not empty")
        << QStringList{"full/a.txt"} << QStringList{"rd c:\\full", "rd c:\\empty"} << QStringList{"full/a.txt"}
        << QStringList{};
    QTest::newRow("md makes missing parents")
        << QStringList{} << QStringList{"md c:\\wExam\\a\\b", "mkdir \"c:\\x y\""} << QStringList{"wExam/a/b", "x y"}
        << QStringList{};
    QTest::newRow("del by pattern, /s into sub-folders")
        << QStringList{"w/a.tmp", "w/b.cpp", "w/s/c.tmp", "v/d.tmp", "v/s/e.tmp", "w/s/D.TMP"}
        << QStringList{"del /q c:\\v\\*.tmp", "del /s /q c:\\w\\*.tmp"} << QStringList{"w/b.cpp", "w/s", "v/s/e.tmp"}
        << QStringList{"w/a.tmp", "w/s/c.tmp", "v/d.tmp", "w/s/D.TMP"};
    QTest::newRow("del of a folder empties it of files only")
        << QStringList{"w/a.txt", "w/s/b.txt"} << QStringList{"del /q c:\\w"} << QStringList{"w/s/b.txt"}
        << QStringList{"w/a.txt"};
    QTest::newRow("del of one file, ? and *.* patterns")
        << QStringList{"w/a.txt", "w/b.txt", "w/ab.txt", "v/x", "v/y.z"}
        << QStringList{"del c:\\w\\a.txt", "del c:\\w\\?.txt", "del c:\\v\\*.*"}
        << QStringList{"w/ab.txt", "v"} << QStringList{"w/a.txt", "w/b.txt", "v/x", "v/y.z"};
    QTest::newRow("unknown commands and redirections are harmless")
        << QStringList{"w/a.txt"} << QStringList{"format c:", "rd /s /q c:\\w >nul 2>nul"} << QStringList{}
        << QStringList{"w"};
    QTest::newRow("refused: a native path outside")
        << QStringList{"w/a.txt"} << QStringList{"rd /s /q OUT", "del /s /q OUT\\*.txt", "md OUT\\new", "rd /s /q c:\\w"}
        << QStringList{} << QStringList{"w"};
    QTest::newRow("refused: climbing out with ..")
        << QStringList{} << QStringList{"rd /s /q c:\\..\\..\\outside", "del /s /q c:\\..\\..\\outside\\*",
                                        "md c:\\..\\..\\outside\\new", "del /s /q ..\\..\\outside"}
        << QStringList{} << QStringList{};
    QTest::newRow("refused: drive C itself and other drives")
        << QStringList{"w/a.txt", "b.txt"}
        << QStringList{"rd /s /q c:\\", "rd /s /q c:", "del /s /q c:\\*", "del /s /q c:\\", "del /s .", "rd /s /q .",
                       "rd /s /q d:\\w", "del /s /q \\\\server\\share\\w"}
        << QStringList{"w/a.txt", "b.txt"} << QStringList{};
    QTest::newRow("refused: through a link to the outside")
        << QStringList{"link -> OUT"}
        << QStringList{"rd /s /q c:\\link\\sub", "del /s /q c:\\link\\*.txt", "del /s /q c:\\link",
                       "md c:\\link\\new", "md c:\\link\\sub\\..\\x"}
        << QStringList{"link"} << QStringList{};
    QTest::newRow("refused: a link deeper down pointing out, on the way or named")
        << QStringList{"w/a.txt", "w/in/out -> OUT", "w/in/b.txt"}
        << QStringList{"del /s /q c:\\w\\in\\out", "del /s /q c:\\w\\in\\out\\sub\\keep.txt", "del /s /q c:\\w\\*.txt",
                       "rd /s /q c:\\w\\in\\out\\sub", "md c:\\w\\in\\out\\sub\\new"}
        << QStringList{"w/in/out"} << QStringList{"w/a.txt", "w/in/b.txt"};
    QTest::newRow("refused: through a link to drive C itself")
        << QStringList{"root -> C", "w/a.txt"} << QStringList{"del /s /q c:\\root\\*", "del /s /q c:\\root"}
        << QStringList{"w/a.txt"} << QStringList{};
    QTest::newRow("refused: a link leading nowhere outside")
        << QStringList{"gone -> OUT/none", "w/gone -> OUT/none/deeper"}
        << QStringList{"md c:\\gone\\x", "md c:\\gone", "md c:\\w\\gone\\x\\y", "del /q c:\\gone\\*"}
        << QStringList{} << QStringList{"gone/x"};
    QTest::newRow("a link to a file outside: del removes the link, the file stays")
        << QStringList{"w/k.txt -> OUT/keep.txt", "w/l.txt -> OUT/sub/keep.txt"}
        << QStringList{"del /q c:\\w\\k.txt", "del /s /q c:\\w\\*.txt"} << QStringList{"w"}
        << QStringList{"w/k.txt", "w/l.txt"};
    QTest::newRow("a link within drive C is followed")
        << QStringList{"w/a.tmp", "w/b.cpp", "to-w -> C/w", "x/y/to-w -> C/w"}
        << QStringList{"del /q c:\\to-w\\*.tmp", "md c:\\x\\y\\to-w\\made", "rd /s /q c:\\x\\y\\to-w"}
        << QStringList{"w/b.cpp", "w/made"} << QStringList{"w/a.tmp", "x/y/to-w"};
    QTest::newRow("a linked folder itself goes, its target stays")
        << QStringList{"link -> OUT"} << QStringList{"rd /s /q c:\\link"} << QStringList{} << QStringList{"link"};
    QTest::newRow("rd /s does not follow links inside the tree")
        << QStringList{"w/a.txt", "w/out -> OUT", "w/s/file -> OUT/keep.txt", "w/s/t/up -> C"}
        << QStringList{"rd /s /q c:\\w"} << QStringList{} << QStringList{"w"};
    QTest::newRow("commands not carried out touch nothing")
        << QStringList{"w/a.txt"}
        << QStringList{"copy c:\\w\\a.txt OUT\\copied.txt", "xcopy c:\\w OUT", "move c:\\w\\a.txt OUT", "cd OUT",
                       "del keep.txt", "start OUT\\run.exe", "OUT\\run.bat", "echo x > OUT\\new.txt", "type c:\\w\\a.txt >> OUT\\keep.txt",
                       "ren OUT\\keep.txt k2.txt", "set A=OUT & rd /s /q %A%"}
        << QStringList{"w/a.txt"} << QStringList{};
    QTest::newRow("a name cut short by a NUL names nothing")
        << QStringList{"w/a.txt", "b.txt"}
        << QStringList{QStringLiteral("del /s .") + QChar(0), QStringLiteral("rd /s /q c:\\w") + QChar(0) + QStringLiteral("x"),
                       QStringLiteral("del c:\\b.txt") + QChar(0) + QStringLiteral("\\..\\*")}
        << QStringList{"w/a.txt", "b.txt"} << QStringList{};
}

void tst_winshell::batchCommands()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, present);
    QFETCH(QStringList, gone);

    const QString c = driveC() + QLatin1Char('/');
    for (const QString &f : files) {
        const qsizetype arrow = f.indexOf(QLatin1String(" -> "));
        if (arrow < 0) {
            writeFile(c + f);
            continue;
        }
        QString target = f.mid(arrow + 4);
        target = target.startsWith(QLatin1String("OUT")) ? m_outside + target.mid(3) : driveC() + target.mid(1);
        QDir().mkpath(QFileInfo(c + f.left(arrow)).absolutePath());
        QVERIFY(QFile::link(target, c + f.left(arrow)));
    }
    const QStringList outside = snapshot(m_outside);
    for (QString &line : lines)
        line.replace(QLatin1String("OUT"), m_outside);
    writeBatch(QStringLiteral("c:\\cmd_exe.bat"), lines);

    const int id = ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("c:\\cmd_exe.bat"), QString(),
                                QString(), SW_HIDE);
    QVERIFY(id > 32);
    QVERIFY(waitForShellCommand(id, 5000));

    for (const QString &p : present)
        QVERIFY2(QFileInfo::exists(c + p), qPrintable(p));
    for (const QString &p : gone)
        QVERIFY2(!QFileInfo(c + p).exists() && !QFileInfo(c + p).isSymLink(), qPrintable(p));
    QCOMPARE(snapshot(m_outside), outside);
    QVERIFY(QFile::exists(m_outside + QStringLiteral("/keep.txt")));
    QVERIFY(QFileInfo(m_home.path() + QStringLiteral("/prefix")).isDir());
    QVERIFY(QFile::exists(nativePath(QStringLiteral("c:\\cmd_exe.bat")))); // the batch file stays
}

// Batch files started one after the other run in that order; the wait returns
// only after a run's end, and at once for an id that is not running.
void tst_winshell::batchRunsInOrderAndWaits()
{
    const QString c = driveC() + QLatin1Char('/');
    QStringList big;
    for (int i = 0; i < 300; ++i)
        big << QStringLiteral("md c:\\big\\d%1\\e").arg(i);
    writeBatch(QStringLiteral("c:\\one.bat"), big);
    writeBatch(QStringLiteral("c:\\two.cmd"), {QStringLiteral("rd /s /q c:\\big")});

    const int first = ShellExecute(nullptr, QString(), QStringLiteral("c:\\one.bat"), QString(), QString(), SW_HIDE);
    const int second = ShellExecute(nullptr, QStringLiteral("Open"), QStringLiteral("c:\\two.cmd"), QString(),
                                    QString(), SW_HIDE);
    QVERIFY(first > 32 && second > 32 && first != second);
    QVERIFY(waitForShellCommand(second, 10000));
    QVERIFY(!QFileInfo::exists(c + QStringLiteral("big"))); // the deletion came last
    QVERIFY(waitForShellCommand(first, 0));
    QVERIFY(waitForShellCommand(123456, 0));
}

// Batch files that once made the run loop or grow: each ends within a few
// seconds, holding little memory and no files open afterwards. Each row: a tree
// made under drive C first ("deep" folders nested that many levels), the batch
// file's bytes, and what must be there afterwards.
void tst_winshell::batchEndsWithinBounds_data()
{
    QTest::addColumn<int>("deep");
    QTest::addColumn<QByteArray>("batch");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("gone");

    QTest::newRow("del /s . followed by a NUL") << 0 << QByteArray("del /s .\0\r\n", 11) << QStringList{"w/a.txt"}
                                                << QStringList{};
    QTest::newRow("NUL without a line end, twice")
        << 0 << QByteArray("del /s .\0del /s .\0", 18) << QStringList{"w/a.txt"} << QStringList{};
    QByteArray many;
    for (int i = 0; i < 20000; ++i)
        many += "del /s /q c:\\w\\*.none\r\n";
    many += "rd /s /q c:\\w\r\n"; // past the commands a run may carry out
    QTest::newRow("twenty thousand commands") << 0 << many << QStringList{"w/a.txt"} << QStringList{};
    QTest::newRow("one line longer than a command line may be")
        << 0 << "rd /s /q c:\\w " + QByteArray(100000, 'x') + "\r\n"
                                            << QStringList{"w/a.txt"} << QStringList{};
    QTest::newRow("a file over the size a batch may have")
        << 0 << "rd /s /q c:\\w\r\n" + QByteArray(2 << 20, '\n') << QStringList{"w/a.txt"} << QStringList{};
    // rd /s is bounded by the entries it looks at, not by depth: a folder
    // the programs made goes whole, however deep an earlier unpack made it.
    QTest::newRow("rd /s of a tree 1,000 folders deep")
        << 1000 << QByteArray("rd /s /q c:\\deep\r\ndel /s /q c:\\w\\*.txt\r\n") << QStringList{"w/s"}
        << QStringList{"deep", "w/a.txt"};
    QTest::newRow("rd /s of a tree 100 folders deep") << 100 << QByteArray("rd /s /q c:\\deep\r\n") << QStringList{"w"}
                                                      << QStringList{"deep"};
}

void tst_winshell::batchEndsWithinBounds()
{
    QFETCH(int, deep);
    QFETCH(QByteArray, batch);
    QFETCH(QStringList, present);
    QFETCH(QStringList, gone);

    const QString c = driveC() + QLatin1Char('/');
    writeFile(c + QStringLiteral("w/a.txt"));
    writeFile(c + QStringLiteral("w/s/b.txt"));
    QString folder = c + QStringLiteral("deep");
    for (int i = 0; i < deep; ++i)
        folder += QStringLiteral("/d");
    if (deep)
        writeFile(folder + QStringLiteral("/f.txt"));
    writeFile(c + QStringLiteral("cmd_exe.bat"), batch);
    const QStringList outside = snapshot(m_outside);
    const qint64 memoryBefore = peakMemoryKb();
    const QStringList filesBefore = openFiles();

    QElapsedTimer timer;
    timer.start();
    const int id = ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("c:\\cmd_exe.bat"), QString(),
                                QString(), SW_HIDE);
    QVERIFY(id > 32);
    QVERIFY2(waitForShellCommand(id, 10000), "the run did not end");
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(peakMemoryKb() - memoryBefore < 100 * 1024, qPrintable(QString::number(peakMemoryKb() - memoryBefore)));
    QCOMPARE(openFiles().join(QLatin1Char('\n')), filesBefore.join(QLatin1Char('\n'))); // named, when one is left

    for (const QString &p : present)
        QVERIFY2(QFileInfo::exists(c + p), qPrintable(p));
    for (const QString &p : gone)
        QVERIFY2(!QFileInfo::exists(c + p), qPrintable(p));
    QCOMPARE(snapshot(m_outside), outside);
}

// The program's batch file is written in its place, never through a link there:
// a link to a file outside drive C (existing or not) is replaced, the outside
// file neither changed nor made. A folder in its place is a clear error.
void tst_winshell::batchFileReplacesALink_data()
{
    QTest::addColumn<QString>("target"); // of a link at c:\cmd_exe.bat; empty for none
    QTest::addColumn<bool>("folder");    // a folder in its place

    QTest::newRow("no file yet") << QString() << false;
    QTest::newRow("an earlier batch file") << QStringLiteral("-") << false;
    QTest::newRow("a link to a file outside") << QStringLiteral("keep.txt") << false;
    QTest::newRow("a link leading nowhere outside") << QStringLiteral("made.txt") << false;
    QTest::newRow("a link to a folder outside") << QStringLiteral("sub") << false;
    QTest::newRow("a folder in its place") << QString() << true;
}

void tst_winshell::batchFileReplacesALink()
{
    QFETCH(QString, target);
    QFETCH(bool, folder);

    const QString batch = driveC() + QStringLiteral("/cmd_exe.bat");
    if (target == QLatin1String("-"))
        writeFile(batch, "old\r\nlines\r\n");
    else if (!target.isEmpty())
        QVERIFY(QFile::link(m_outside + QLatin1Char('/') + target, batch));
    if (folder)
        QVERIFY(QDir().mkpath(batch));
    const QStringList outside = snapshot(m_outside);

    const QString failure =
        replaceFile(nativePath(QStringLiteral("c:\\cmd_exe.bat")), "rd /s /q c:\\wExam\\84233633\r\n");
    QCOMPARE(snapshot(m_outside), outside);
    QCOMPARE(QDir(driveC()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             folder ? QStringList() : QStringList{"cmd_exe.bat"}); // no temporary file left
    if (folder) {
        QVERIFY(!failure.isEmpty());
        QVERIFY(QFileInfo(batch).isDir());
        return;
    }
    QCOMPARE(failure, QString());
    QVERIFY(!QFileInfo(batch).isSymLink());
    QCOMPARE(readAll(batch), QByteArray("rd /s /q c:\\wExam\\84233633\r\n"));
}

void tst_winshell::documentsAndFolders_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("file");   // Windows form
    QTest::addColumn<bool>("opens");     // what the desktop answers
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("opened"); // native path handed on, empty for none

    QTest::newRow("folder with closing backslash") << "Open" << "c:\\wExam\\84233633\\标准答案文件\\" << true << 42
                                                   << "/wExam/84233633/标准答案文件";
    QTest::newRow("document") << "open" << "c:\\wExam\\84233633\\readme.txt" << true << 42
                              << "/wExam/84233633/readme.txt";
    QTest::newRow("nothing can open it") << "open" << "c:\\wExam\\84233633\\readme.txt" << false << 31
                                         << "/wExam/84233633/readme.txt";
    QTest::newRow("missing file") << "open" << "c:\\wExam\\nothing.txt" << true << 2 << "";
    QTest::newRow("verb not known") << "print" << "c:\\wExam\\84233633\\readme.txt" << true << 31 << "";
}

void tst_winshell::documentsAndFolders()
{
    QFETCH(QString, verb);
    QFETCH(QString, file);
    QFETCH(bool, opens);
    QFETCH(int, result);
    QFETCH(QString, opened);

    writeFile(nativePath(QStringLiteral("c:\\wExam\\84233633\\readme.txt")));
    QDir().mkpath(nativePath(QStringLiteral("c:\\wExam\\84233633\\标准答案文件")));
    QList<QUrl> urls;
    setUrlOpener([&](const QUrl &url) {
        urls << url;
        return opens;
    });
    QCOMPARE(ShellExecute(nullptr, verb, file, QString(), QString(), SW_SHOW), result);
    if (opened.isEmpty()) {
        QVERIFY(urls.isEmpty());
    } else {
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first(), QUrl::fromLocalFile(driveC() + opened));
    }
}

void tst_winshell::programs()
{
    const QString vcDir = QStringLiteral("c:\\Program Files\\Microsoft Visual Studio\\");
    const QString msdev = vcDir + QStringLiteral("Common\\MSDev98\\Bin\\MSDEV.EXE");
    writeFile(nativePath(msdev));
    QStringList started;
    setProgramLauncher([&](const QString &program, const QStringList &arguments) {
        started << program << arguments;
        return true;
    });

    // No wine: a clear error, nothing started; also through the shell.
    setWineProgram(m_home.path() + QStringLiteral("/no-wine"));
    QVERIFY(raisedBy([&] { WinExec(msdev, SW_SHOWNORMAL); }).contains(QStringLiteral("wine")));
    QVERIFY(raisedBy([&] { ShellExecute(nullptr, "Open", msdev, QString(), QString(), SW_SHOWNORMAL); })
                .contains(QStringLiteral("wine")));
    QVERIFY(started.isEmpty());

    // With wine: the program's native path and its arguments; an unquoted path
    // with blanks is found as the file it names.
    const QString wine = m_home.path() + QStringLiteral("/wine");
    writeFile(wine, "#!/bin/sh\n");
    QFile::setPermissions(wine, QFile::ReadOwner | QFile::ExeOwner);
    setWineProgram(wine);
    WinExec(msdev + QStringLiteral(" \"c:\\wExam\\my proj.dsw\" /x"), SW_SHOWNORMAL);
    QCOMPARE(started, (QStringList{wine, nativePath(msdev), "c:\\wExam\\my proj.dsw", "/x"}));
    started.clear();
    QCOMPARE(ShellExecute(nullptr, "Open", msdev, QString(), QString(), SW_SHOWNORMAL), 42);
    QCOMPARE(started, (QStringList{wine, nativePath(msdev)}));

    // A program file that is not there: the shell reports it, WinExec raises.
    started.clear();
    const QString bare = QStringLiteral("Common\\MSDev98\\Bin\\MSDEV.EXE"); // relative to the current folder
    QCOMPARE(ShellExecute(nullptr, "Open", bare, QString(), QString(), SW_SHOWNORMAL), 2);
    QVERIFY(raisedBy([&] { WinExec(QStringLiteral("c:\\none\\x.exe"), SW_SHOWNORMAL); }).contains("c:\\none\\x.exe"));
    QVERIFY(started.isEmpty());
}

void tst_winshell::registryStrings_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expected");

    const QString vc = QStringLiteral("\\SOFTWARE\\Microsoft\\VisualStudio\\6.0\\Setup\\Microsoft Visual C++");
    QTest::newRow("product dir") << "HKEY_LOCAL_MACHINE" << vc << "ProductDir" << true
                                 << "C:\\Program Files\\Microsoft Visual Studio\\VC98";
    QTest::newRow("names in other case") << "HKLM" << vc.toUpper() << "productdir" << true
                                         << "C:\\Program Files\\Microsoft Visual Studio\\VC98";
    QTest::newRow("escapes") << "HKLM" << "Software\\Oravik" << "Escaped" << true << "say \"hi\"\ttab\\end";
    QTest::newRow("\\x escape and UTF-8") << "HKLM" << "Software\\Oravik" << "Chinese" << true << "考生中文";
    QTest::newRow("str(2)") << "HKLM" << "Software\\Oravik" << "Expand" << true << "%SystemRoot%\\system32";
    QTest::newRow("hex(2) over lines") << "HKLM" << "Software\\Oravik" << "HexExpand" << true << "C:\\ab";
    QTest::newRow("default value") << "HKLM" << "Software\\Oravik" << "" << true << "the default";
    QTest::newRow("key name with \\x escape") << "HKLM" << "Software\\考试" << "Name" << true << "ok";
    QTest::newRow("name with = and quote") << "HKLM" << "Software\\Oravik" << "a=\"b" << true << "odd";
    QTest::newRow("number is not a string") << "HKLM" << "Software\\Oravik" << "Count" << false << "";
    QTest::newRow("missing value") << "HKLM" << vc << "InstallDir" << false << "";
    QTest::newRow("missing key") << "HKLM" << "Software\\Nothing" << "ProductDir" << false << "";
    QTest::newRow("value of a sub-key is not the key's")
        << "HKLM" << "\\SOFTWARE\\Microsoft\\VisualStudio\\6.0\\Setup" << "ProductDir" << false << "";
    QTest::newRow("other root") << "HKEY_CURRENT_USER" << vc << "ProductDir" << false << "";
}

void tst_winshell::registryStrings()
{
    QFETCH(QString, root);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, found);
    QFETCH(QString, expected);

    writeFile(m_home.path() + QStringLiteral("/prefix/system.reg"), QByteArray(
        "WINE REGISTRY Version 2\n"
        ";; All keys relative to \\\\Machine\n"
        "\n#arch=win64\n\n"
        "[Software\\\\Microsoft\\\\VisualStudio\\\\6.0\\\\Setup] 1700000000\n"
        "#time=1d9a\n"
        "\"Other\"=\"x\"\n\n"
        "[Software\\\\Microsoft\\\\VisualStudio\\\\6.0\\\\Setup\\\\Microsoft Visual C++] 1700000000\n"
        "#time=1d9a\n"
        "\"ProductDir\"=\"C:\\\\Program Files\\\\Microsoft Visual Studio\\\\VC98\"\r\n"
        "\n"
        "[Software\\\\Oravik] 1700000000\n"
        "@=\"the default\"\n"
        "\"Escaped\"=\"say \\\"hi\\\"\\ttab\\\\end\"\n"
        "\"Chinese\"=\"\\x8003\xe7\x94\x9f\xe4\xb8\xad\xe6\x96\x87\"\n"
        "\"Expand\"=str(2):\"%SystemRoot%\\\\system32\"\n"
        "\"HexExpand\"=hex(2):43,00,3a,00,5c,00,\\\n"
        "  61,00,62,00,00,00\n"
        "\"Count\"=dword:00000003\n"
        "\"a=\\\"b\"=\"odd\"\n"
        "\n"
        "[Software\\\\\\x8003\\x8bd5] 1700000000\n"
        "\"Name\"=\"ok\"\n"));

    bool wasFound = !found;
    QCOMPARE(readRegistryString(root, key, value, &wasFound), expected);
    QCOMPARE(wasFound, found);
}

// A 32-bit program's read below SOFTWARE on a 64-bit prefix lands in
// Wow6432Node; on a 32-bit prefix there is no such redirection.
void tst_winshell::registry32BitView_data()
{
    QTest::addColumn<QByteArray>("arch");
    QTest::addColumn<QStringList>("keys"); // below Software\, each holding "Dir"="<key>"
    QTest::addColumn<QString>("expected");

    QTest::newRow("64-bit prefix, 32-bit view only") << QByteArray("#arch=win64") << QStringList{"Wow6432Node\\Vendor"}
                                                   << "Wow6432Node\\Vendor";
    QTest::newRow("64-bit prefix, both views: the 32-bit one")
        << QByteArray("#arch=win64") << QStringList{"Vendor", "Wow6432Node\\Vendor"} << "Wow6432Node\\Vendor";
    QTest::newRow("64-bit prefix, view in other case") << QByteArray("#arch=win64")
                                                     << QStringList{"WOW6432NODE\\vendor"} << "WOW6432NODE\\vendor";
    QTest::newRow("64-bit prefix, only the 64-bit view") << QByteArray("#arch=win64") << QStringList{"Vendor"}
                                                       << "Vendor";
    QTest::newRow("32-bit prefix reads the key itself")
        << QByteArray("#arch=win32") << QStringList{"Vendor", "Wow6432Node\\Vendor"} << "Vendor";
    QTest::newRow("32-bit prefix has no Wow6432Node") << QByteArray("#arch=win32")
                                                    << QStringList{"Wow6432Node\\Vendor"} << "";
}

void tst_winshell::registry32BitView()
{
    QFETCH(QByteArray, arch);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    QByteArray file = "WINE REGISTRY Version 2\n\n" + arch + "\n\n";
    for (const QString &key : keys) {
        QString escaped = key;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        file += "[Software\\\\" + escaped.toUtf8() + "] 1700000000\n\"Dir\"=\"" + escaped.toUtf8() + "\"\n\n";
    }
    writeFile(m_home.path() + QStringLiteral("/prefix/system.reg"), file);
    bool found = false;
    QCOMPARE(readRegistryString(QStringLiteral("HKLM"), QStringLiteral("\\SOFTWARE\\Vendor"), QStringLiteral("Dir"), &found),
             expected);
    QCOMPARE(found, !expected.isEmpty());
}

// system.reg is read as it comes, keeping only the key looked for: whatever
// lies in its place, the read ends within a few seconds and a few megabytes. A
// link to a device or a pipe reads as having no values; hex data over a hundred
// thousand lines is joined in time that grows with its length, not its square.
// Rows: what lies there ("zero": a link to /dev/zero, "pipe": a pipe without a
// writer, otherwise a file of the header, `filler` repeated up to
// `fillerBytes`, and the tail holding the key), and the value read.
void tst_winshell::registryReadWithinBounds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<qint64>("fillerBytes");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    constexpr qint64 MB = 1 << 20;
    QTest::newRow("link to /dev/zero") << "zero" << QByteArray() << qint64(0) << false << QString();
    QTest::newRow("pipe without a writer") << "pipe" << QByteArray() << qint64(0) << false << QString();
    QTest::newRow("63 MB of one-character lines before the key")
        << "file" << QByteArray("x\n") << 63 * MB << true << "found";
    QTest::newRow("a 63 MB line before the key") << "file" << QByteArray("y") << 63 * MB << true << "found";
    QTest::newRow("a file over 64 MB") << "file" << QByteArray("[Software\\\\Other] 1\n") << 65 * MB << false
                                       << QString();
    QByteArray hexLines;
    for (int i = 0; i < 100000; ++i)
        hexLines += "  20,00,\\\n";
    QTest::newRow("hex data over 100,000 lines")
        << "file" << "[Software\\\\Oravik] 1\n\"Name\"=hex(1):6f,00,\\\n" + hexLines + "  6b,00,00,00\n"
        << qint64(0) << true << QLatin1Char('o') + QString(100000, QLatin1Char(' ')) + QLatin1Char('k');
}

void tst_winshell::registryReadWithinBounds()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, filler);
    QFETCH(qint64, fillerBytes);
    QFETCH(bool, found);
    QFETCH(QString, value);
    const QString reg = m_home.path() + QStringLiteral("/prefix/system.reg");
    QFile::remove(reg);
    if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), reg));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(reg).constData(), 0600), 0);
    } else {
        // Written a piece at a time, so that the test itself stays small.
        QFile file(reg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("WINE REGISTRY Version 2\n\n");
        const QByteArray piece = filler.repeated(qMax<qsizetype>(1, (1 << 20) / filler.size()));
        for (qint64 written = 0; written < fillerBytes; written += piece.size())
            file.write(piece.left(qsizetype(qMin<qint64>(piece.size(), fillerBytes - written))));
        if (fillerBytes == 0)
            file.write(filler);
        file.write("\n[Software\\\\Oravik] 1700000000\n\"Name\"=\"found\"\n");
    }
    const bool peakReset = resetPeakMemory();
    const qint64 memoryBefore = peakMemoryKb();
    QElapsedTimer timer;
    timer.start();
    bool wasFound = !found;
    QCOMPARE(readRegistryString(QStringLiteral("HKLM"), QStringLiteral("Software\\Oravik"), QStringLiteral("Name"),
                                &wasFound),
             value);
    QCOMPARE(wasFound, found);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    if (peakReset)
        QVERIFY2(peakMemoryKb() - memoryBefore < 16 * 1024, qPrintable(QString::number(peakMemoryKb() - memoryBefore)));
}

void tst_winshell::pathsOnDriveCWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("native"); // below drive C

    QTest::newRow("as on the disk") << "c:\\Program Files\\VS\\MSDEV.EXE" << "/Program Files/VS/MSDEV.EXE";
    QTest::newRow("every part in other case") << "C:\\PROGRAM FILES\\vs\\msdev.exe" << "/Program Files/VS/MSDEV.EXE";
    QTest::newRow("Chinese and Latin") << "c:\\WEXAM\\考生\\A.TXT" << "/wExam/考生/a.txt";
    QTest::newRow("closing backslash") << "c:\\wexam\\考生\\" << "/wExam/考生";
    QTest::newRow("missing part stays as written") << "c:\\program files\\None\\x.exe"
                                                   << "/Program Files/None/x.exe";
    QTest::newRow("below a link off drive C, as written") << "c:\\out\\SUB\\KEEP.TXT" << "/out/SUB/KEEP.TXT";
    QTest::newRow("below a link within drive C, matched") << "c:\\in\\考生\\A.TXT" << "/in/考生/a.txt";
}

void tst_winshell::pathsOnDriveCWithoutRegardToCase()
{
    QFETCH(QString, windowsPath);
    QFETCH(QString, native);
    writeFile(driveC() + QStringLiteral("/Program Files/VS/MSDEV.EXE"));
    writeFile(driveC() + QStringLiteral("/wExam/考生/a.txt"));
    QVERIFY(QFile::link(m_outside, driveC() + QStringLiteral("/out")));
    QVERIFY(QFile::link(driveC() + QStringLiteral("/wExam"), driveC() + QStringLiteral("/in")));
    QCOMPARE(windowsPathOnDisk(windowsPath), driveC() + native);
}

// The freedesktop opener decides: a folder counts as opened when xdg-open ends
// well or is still at work after a while (it shows the folder itself), and as
// not opened when it ends with an error.
void tst_winshell::desktopOpener_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("result");
    QTest::newRow("opener succeeds") << QByteArray("exit 0") << 42;
    QTest::newRow("no method to open a folder") << QByteArray("echo no method >&2; exit 3") << 31;
    QTest::newRow("opener shows the folder in the foreground") << QByteArray("sleep 4") << 42;
}

void tst_winshell::desktopOpener()
{
    QFETCH(QByteArray, script);
    QFETCH(int, result);
    const QString bin = m_home.path() + QStringLiteral("/bin");
    const QString marker = m_home.path() + QStringLiteral("/opened");
    QFile::remove(marker);
    writeFile(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\necho \"$1\" > '" + marker.toUtf8() + "'\n" + script + "\n");
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    QDir().mkpath(driveC() + QStringLiteral("/wExam/84233633"));
    QElapsedTimer timer;
    timer.start();
    const int got = ShellExecute(nullptr, QStringLiteral("Open"), QStringLiteral("c:\\wExam\\84233633"), QString(),
                                 QString(), SW_SHOW);
    qputenv("PATH", path);
    QCOMPARE(got, result);
    QVERIFY(timer.elapsed() < 3500); // an opener at work does not hold the program up for long
    QCOMPARE(readAll(marker).trimmed(), QFile::encodeName(driveC() + QStringLiteral("/wExam/84233633")));
}

ORAVIK_TEST_MAIN(tst_winshell)

#include "tst_winshell.moc"
