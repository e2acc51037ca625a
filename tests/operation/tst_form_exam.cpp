// The operation test's exam window: the attempt row, the candidate folder emptied
// through the hidden batch file and filled from the paper's archive, the questions
// of each type, the two modes, hand-in, and the service commands of its menu.
#include "bank/DM.h"
#include "bank/clock.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "operation/Pas_Form_Video.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_analy.h"
#include "platform/controls/scroll_box.h"
#include "platform/controls/track_bar.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/core/paths.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "platform/help/htmlhelp.h"
#include "platform/movie/flash_player.h"
#include "platform/window/form_geometry.h"
#include "platform/winshell/winshell.h"
#include "tests/support/crafted_zip.h"
#include "tests/support/environment.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/other_writer.h"
#include "tests/support/pictures.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <zip.h>

#include <sys/stat.h>

using testing_support::inkBetween;
using testing_support::numberedLines;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// An archive built in memory by libzip's writer: name -> contents ("x/" is a folder).
QByteArray makeZip(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QTemporaryDir dir;
    const QByteArray file = (dir.path() + QStringLiteral("/a.zip")).toLocal8Bit();
    int error = 0;
    zip_t *z = zip_open(file.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto &entry : entries) {
        if (entry.first.endsWith('/')) {
            zip_dir_add(z, entry.first.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t *source = zip_source_buffer(z, entry.second.constData(), zip_uint64_t(entry.second.size()), 0);
        zip_file_add(z, entry.first.constData(), source, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    QFile in(QString::fromLocal8Bit(file));
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

// A project of many files in many folders, each a few kilobytes.
QList<QPair<QByteArray, QByteArray>> manyFiles(int count)
{
    QList<QPair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QByteArray("part") + QByteArray::number(i % 30) + "/file" + QByteArray::number(i) + ".cpp",
                        QByteArray("// part of the project\n").repeated(400)});
    return entries;
}

QString hex(const QByteArray &bytes) { return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + "'"; }

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
}

// Every file under folder, relative, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}


} // namespace

class tst_form_exam : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void windowLooksAsDesigned();
    void startPaperWritesTheAttempt();
    void prepareFolder_data();
    void prepareFolder();
    void prepareFolderStopsWhenTheBatchFileCannotBeWritten();
    void attemptKeyIsTheInsertsOwn();
    void startHoldsTheBankOnlyForItsRow_data();
    void startHoldsTheBankOnlyForItsRow();
    void failedStartLeavesNothing_data();
    void failedStartLeavesNothing();
    void secondProgramCannotTakeTheFolder();
    void lockNameTakenByWhatIsNoFile_data();
    void lockNameTakenByWhatIsNoFile();
    void folderLinkedOffDriveC_data();
    void folderLinkedOffDriveC();
    void questionsOfEachType_data();
    void questionsOfEachType();
    void pointsLines_data();
    void pointsLines();
    void tallQuestionsAreDrawnWhole();
    void headerPictureScaledFromTheOriginal();
    void modes_data();
    void modes();
    void handInStopsTheCountdownAndUnlocks();
    void closingOffersToShowTheWindowAgain();
    void visualCpp_data();
    void visualCpp();
    void answerFilesUnpackAndOpen();
    void folderLabelDoubleClickOpensTheFolder();
    void folderThatCannotBeOpened_data();
    void folderThatCannotBeOpened();
    void commentaryOfTheCurrentType();
    void videoFileName_data();
    void videoFileName();
    void videoOfTheCurrentType();
    void helpWithoutTheControlShowsItsError();

private:
    void setRegistry(const QByteArray &productDirLine, bool wow64 = false);
    QString candidateFolder() const { return platform::nativePath(gStudentPath); }

    std::unique_ptr<testing_support::FaultyDisk> m_disk; // times the bank's write lock; first in, last out
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<testing_support::WinePrefix> m_prefix;
    QString m_papers; // the bank's rows of every case: the test papers and their questions
    TForm_exam *m_form = nullptr;
    QList<QUrl> m_opened;
    QList<QStringList> m_launched;
};

void tst_form_exam::initTestCase()
{
    m_disk = std::make_unique<testing_support::FaultyDisk>();
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    m_folder = testing_support::dataModuleInTempFolder(OpexamForms());
    QVERIFY(m_folder);
    const QByteArray start = makeZip({{"proj1.dsw", "workspace"},
                                      {"src/", {}},
                                      {"src/prog.cpp", "int main() { return 0; }"},
                                      {"说明.txt", "read me"}});
    const QByteArray answers = makeZip({{"proj1.dsw", "solved"}, {"src/prog.cpp", "int main() { return 1; }"}});
    m_papers = "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File,Exam_AnswerFile) values('T201','test paper','02',"
                     + hex(start) + "," + hex(answers) + ");"
                     "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File,Exam_AnswerFile) values('T202','tall paper','02',"
                     + hex(makeZip({{"a.txt", "a"}})) + ",NULL);"
                     "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File) values('T203','no files','02',NULL);"
                     "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File) values('T204','broken','02',"
                     + hex(makeZip({{"a.txt", "a"}}).left(40)) + ");"
                     "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File) values('T205','bomb','02',"
                     + hex(testing_support::craftZip({{"a.txt", "a"}, {"big.bin", QByteArray(1 << 20, 'z'), true, 16}}))
                     + ");"
                     "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File) values('T206','encrypted','02',"
                     + hex(testing_support::craftZip({{"a.txt", "a"}, {"secret.cpp", "x", false, -1, -1, true}}))
                     + ");"
                     "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File) values('T207','many files','02',"
                     + hex(makeZip(manyFiles(4000))) + ");"
                     "insert into tbl_Operation values('T201',1,'第一题：打开工程。',30,'评析一');"
                     "insert into tbl_Operation values('T201',2,'简单应用甲。',20,'评析二甲');"
                     "insert into tbl_Operation values('T201',2,'简单应用乙。',NULL,'评析二乙');"
                     "insert into tbl_Operation values('T202',1,'"
                     + numberedLines(QStringLiteral("第%1行"), 120) + "',40,'');";
    platform::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
    platform::setProgramLauncher([this](const QString &program, const QStringList &arguments) {
        m_launched << (QStringList{program} + arguments);
        return true;
    });
    platform::setWineProgram(QStringLiteral("/bin/true"));
}

void tst_form_exam::init()
{
    // A bank of the case's own with the test papers, and the forms made anew.
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(m_folder, m_papers, &error), qPrintable(error));
    QVERIFY(testing_support::remakeForms(OpexamForms(), {"Form_exam", "form_Video", "form_analy", "Form_title"}));
    m_form = Form_exam;
    gClock = [] { return QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)); };
    // A fresh drive C for each case.
    m_prefix.reset(); // the previous case's prefix gives WINEPREFIX back first
    m_prefix = std::make_unique<testing_support::WinePrefix>();
    QVERIFY(m_prefix->isValid());
    QDir().mkpath(platform::driveC());
    m_messages->clear();
    m_opened.clear();
    m_launched.clear();
    gExamCode = QStringLiteral("T201");
}

void tst_form_exam::cleanup()
{
    gClock = [] { return QDateTime::currentDateTime(); };
}

void tst_form_exam::cleanupTestCase()
{
    platform::setUrlOpener({});
    platform::setProgramLauncher({});
    platform::setWineProgram(QString());
    OpexamForms().free();
    m_folder.reset();
    m_messages.reset();
    m_disk.reset();
}

void tst_form_exam::setRegistry(const QByteArray &productDirLine, bool wow64)
{
    // A 32-bit installer on a 64-bit prefix writes below Wow6432Node.
    writeFile(m_prefix->path() + QStringLiteral("/system.reg"),
              QByteArray("WINE REGISTRY Version 2\n\n") + (wow64 ? "#arch=win64\n\n[Software\\\\Wow6432Node" : "[Software")
                  + "\\\\Microsoft\\\\VisualStudio\\\\6.0\\\\Setup\\\\Microsoft Visual C++] 1700000000\n"
                  + productDirLine + "\n");
}

void tst_form_exam::windowLooksAsDesigned()
{
    // Designed with its frame: the client area is what the frame the window
    // manager puts around it (or was last seen putting around one) leaves.
    QCOMPARE(m_form->size().grownBy(platform::formFrame(m_form)), QSize(652, 490));
    QCOMPARE(m_form->Label1->text(), QStringLiteral("考生文件夹"));
    QCOMPARE(m_form->lblStudentPath->toolTip(), QStringLiteral("双击可以打开考生文件夹！"));
    const struct {
        QPushButton *button;
        const char *caption;
        int tag;
    } buttons[] = {{m_form->Button_operate, "基本操作题", 1},
                   {m_form->Button_word, "简单应用题", 2},
                   {m_form->Button_network, "综合应用题", 3}};
    for (const auto &b : buttons) {
        QCOMPARE(b.button->text(), QString::fromUtf8(b.caption));
        QCOMPARE(TForm_exam::TagOf(b.button), b.tag);
    }
    const QList<QPair<QAction *, const char *>> items = {
        {m_form->N_TestItem->menuAction(), "考试项目"}, {m_form->outlook, "启动 Visual C++ 6.0"},
        {m_form->NService->menuAction(), "服务项目"},   {m_form->N_handin, "交    卷"},
        {m_form->Nanalyse, "试题评析"},                 {m_form->NVideo, "视频演示"},
        {m_form->NViewAnswer, "答案文件"},              {m_form->N3->menuAction(), "帮助"},
        {m_form->N1, "帮助主题"}};
    for (const auto &item : items)
        QCOMPARE(item.first->text(), QString::fromUtf8(item.second));
    QVERIFY(!m_form->N_handin->isVisible());
}

void tst_form_exam::startPaperWritesTheAttempt()
{
    m_form->StartPaper(QStringLiteral("T201"), QStringLiteral("01"));
    OpenQuery(DM_Exam->qryRead, QStringLiteral("select * from tbl_ExamMain where Exam_ID=") + QString::number(gExamID));
    platform::db::Query *row = DM_Exam->qryRead;
    QCOMPARE(row->recordCount(), 1);
    QCOMPARE(row->fieldByName(QStringLiteral("Exam_Code")).asString(), QStringLiteral("T201"));
    QCOMPARE(row->fieldByName(QStringLiteral("Exam_Type")).asString(), QStringLiteral("02"));
    QCOMPARE(row->fieldByName(QStringLiteral("Exam_Execise")).asString(), QStringLiteral("01"));
    QCOMPARE(row->fieldByName(QStringLiteral("Exam_StartTime")).asString(), QStringLiteral("2026-05-06 07:08:09"));
    for (const char *untouched : {"Exam_EndTime", "Exam_Score"})
        QVERIFY(row->fieldByName(QLatin1String(untouched)).isNull());
    QCOMPARE(gExamCode, QStringLiteral("T201"));

    // The next attempt gets the next key.
    const int first = gExamID;
    m_form->StartPaper(QStringLiteral("T202"), QStringLiteral("01"));
    QCOMPARE(gExamID, first + 1);
    QCOMPARE(gExamCode, QStringLiteral("T202"));
}

void tst_form_exam::prepareFolder_data()
{
    QTest::addColumn<bool>("previousAttempt");
    QTest::addColumn<QString>("batchLink"); // a link at c:\cmd_exe.bat to this file outside drive C
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<int>("deep"); // folders in the previous attempt's deepest branch
    QTest::newRow("no candidate folder yet") << false << QString() << false << 0;
    QTest::newRow("previous attempt's folder") << true << QString() << false << 0;
    QTest::newRow("batch file a link to a file outside drive C") << true << QStringLiteral("user.reg") << true << 0;
    QTest::newRow("batch file a link leading nowhere outside") << true << QStringLiteral("made.txt") << false << 0;
    // As an archive of 260-character names could unpack it, before such
    // archives were refused: deeper than "del /s" walks.
    QTest::newRow("previous attempt's folder 130 folders deep") << true << QString() << false << 130;
}

void tst_form_exam::prepareFolder()
{
    QFETCH(bool, previousAttempt);
    QFETCH(QString, batchLink);
    QFETCH(bool, targetExists);
    QFETCH(int, deep);
    const QString folder = candidateFolder();
    const QString target = QFileInfo(platform::driveC()).absolutePath() + QLatin1Char('/') + batchLink;
    if (!batchLink.isEmpty()) {
        if (targetExists)
            writeFile(target, "the user's own");
        QVERIFY(QFile::link(target, platform::driveC() + QStringLiteral("/cmd_exe.bat")));
    }
    if (previousAttempt) {
        writeFile(folder + QStringLiteral("/old.cpp"), "old work");
        writeFile(folder + QStringLiteral("/src/prog.cpp"), "the candidate's version, longer than the new one");
        writeFile(folder + QStringLiteral("/标准答案文件/proj1.dsw"), "old answers");
        writeFile(folder + QStringLiteral("/Debug/deep/x.obj"), "obj");
        if (deep)
            writeFile(folder + QStringLiteral("/a").repeated(deep) + QStringLiteral("/x.cpp"), "deep");
    }

    QElapsedTimer timer;
    timer.start();
    m_form->PrepareStudentFolder();
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

    QCOMPARE(m_form->lblStudentPath->text(), QStringLiteral("c:\\wExam\\84233633"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Oravik"));
    QCOMPARE(filesUnder(folder),
             (QStringList{QStringLiteral("proj1.dsw"), QStringLiteral("src/prog.cpp"), QStringLiteral("说明.txt")}));
    QCOMPARE(readFile(folder + QStringLiteral("/src/prog.cpp")), QByteArray("int main() { return 0; }"));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/标准答案文件")));

    const QString batch = platform::driveC() + QStringLiteral("/cmd_exe.bat");
    QCOMPARE(QFileInfo::exists(batch), previousAttempt);
    if (previousAttempt) // one line, system code page, CRLF; left on the disk
        QCOMPARE(readFile(batch), QByteArray("rd /s /q c:\\wExam\\84233633\r\n"));
    if (!batchLink.isEmpty()) { // the link was replaced, not written through
        QVERIFY(!QFileInfo(batch).isSymLink());
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists)
            QCOMPARE(readFile(target), QByteArray("the user's own"));
    }
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_form_exam::prepareFolderStopsWhenTheBatchFileCannotBeWritten()
{
    const QString folder = candidateFolder();
    writeFile(folder + QStringLiteral("/old.cpp"), "old work");
    // A folder where the batch file should be: it cannot be written.
    QDir().mkpath(platform::driveC() + QStringLiteral("/cmd_exe.bat"));

    QVERIFY(!platform::guard([this] { m_form->PrepareStudentFolder(); }));
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(filesUnder(folder), QStringList{QStringLiteral("old.cpp")}); // nothing deleted or unpacked
}

// Another program's insert landing at the same moment (here: made by a
// trigger) does not give this attempt the other's key.
void tst_form_exam::attemptKeyIsTheInsertsOwn()
{
    // The program has had the bank open since it started: the other program's
    // insert (a trigger stands in for it) comes while it is open.
    DM_Exam->conn->open();
    QVERIFY(m_folder->exec(QStringLiteral(
        "create trigger other_writer after insert on tbl_ExamMain when new.Exam_Code='T201' begin "
        "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('OTHER','02','01'); end;")));
    m_form->StartPaper(QStringLiteral("T201"), QStringLiteral("01"));
    QVERIFY(m_folder->exec(QStringLiteral("drop trigger other_writer")));
    QCOMPARE(testing_support::dbValue(QStringLiteral("select Exam_Code from tbl_ExamMain where Exam_ID=%1").arg(gExamID))
                 .toString(),
             QStringLiteral("T201"));
    QCOMPARE(testing_support::dbValue(QStringLiteral("select max(Exam_ID) from tbl_ExamMain")).toInt(), gExamID + 1);
}

void tst_form_exam::startHoldsTheBankOnlyForItsRow_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("oldFiles"); // the last attempt's, in the folder before the start
    QTest::newRow("a delivered paper") << "SJ1" << 0 << 20;
    QTest::newRow("4000 files over 6000 old ones") << "T207" << 4000 << 6000;
}

// Another program writes the bank every 100 ms while a start empties and fills
// the candidate folder: the start takes the bank's write lock only for its
// row, so that writer never waits longer than that row's own transaction,
// however long the folder work takes. Prints the figures.
void tst_form_exam::startHoldsTheBankOnlyForItsRow()
{
    QFETCH(QString, paper);
    QFETCH(int, files);
    QFETCH(int, oldFiles);
    const QString folder = candidateFolder();
    for (int i = 0; i < oldFiles; ++i)
        writeFile(folder + QStringLiteral("/Debug/part%1/old%2.obj").arg(i % 30).arg(i), QByteArray(2048, 'o'));
    DM_Exam->conn->close(); // opened again on the timed disk
    m_disk->resetWriteLocks();
    testing_support::OtherWriter writer(m_folder->bankFile(), 100);

    QElapsedTimer clock;
    clock.start();
    QVERIFY2(platform::guard([&] { m_form->BeginAttempt(paper); }), qPrintable(m_messages->texts().join('\n')));
    const qint64 start = clock.nsecsElapsed() / 1000;
    writer.stop();
    const qint64 hold = m_disk->longestWriteLockHold();
    qInfo("opexam start: %.1f ms in all; the longest hold of the bank's write lock %.1f ms (%d holds); "
          "the other program, writing every 100 ms, took at most %.1f ms for a write and waited at most %.1f ms "
          "for the bank in %d writes",
          start / 1000.0, hold / 1000.0, m_disk->writeLockHolds(), writer.longestWrite() / 1000.0,
          writer.longestWait() / 1000.0, writer.writes());
    m_form->UnlockStudentFolder();

    QCOMPARE(writer.error(), QString());
    QCOMPARE(testing_support::dbValue(QStringLiteral("select Exam_Code from tbl_ExamMain where Exam_ID=?"), {gExamID})
                 .toString(),
             paper);
    // The other program's wait for the bank: the row's transaction at most
    // (and the moments the start reads).
    QVERIFY2(writer.longestWait() <= hold + 20000, "the other program waited longer than the row's transaction");
    if (files > 0) {
        QCOMPARE(filesUnder(folder).size(), files);
        QVERIFY2(writer.writes() >= 1, "the start was over before the other program wrote again");
        QVERIFY2(hold * 2 < start, "the write lock was held for much of the start");
    }
}

// A start that fails on its way, however, leaves no attempt row behind (so that
// the repeat draw does not offer that paper), shows its error once, and leaves
// the candidate folder free; a file that cannot be deleted from the previous
// attempt's folder is named, and nothing is unpacked beside it.
void tst_form_exam::failedStartLeavesNothing_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("undeletable");
    QTest::addColumn<bool>("bankHeld"); // another program holds the bank's write lock
    QTest::addColumn<QString>("says");  // part of the box's text
    QTest::newRow("paper without archive") << "T203" << false << false << "";
    QTest::newRow("broken archive") << "T204" << false << false << "";
    QTest::newRow("paper not in the bank") << "NONE" << false << false << "";
    QTest::newRow("old file that cannot be deleted") << "T201" << true << false << "";
    QTest::newRow("entry larger than it declares")
        << "T205" << false << false
        << "其中的文件“big.bin”解压后比它记录的大小（16字节）更大，数据已损坏，已解压的文件已经删除。";
    QTest::newRow("encrypted entry") << "T206" << false << false
                                     << "其中的文件“secret.cpp”已加密，无法解压，压缩数据没有解压。";
    // Unpacked and drawn, then the row cannot be written: the files go again.
    QTest::newRow("bank held for the row") << "T201" << false << true
                                           << "考试没有开始：其他程序正在使用题库，请稍后再试。";
}

void tst_form_exam::failedStartLeavesNothing()
{
    QFETCH(QString, paper);
    QFETCH(bool, undeletable);
    QFETCH(bool, bankHeld);
    QFETCH(QString, says);
    const QString folder = candidateFolder();
    writeFile(folder + QStringLiteral("/old.cpp"), "old work");
    const QString locked = folder + QStringLiteral("/locked");
    writeFile(locked + QStringLiteral("/keep.txt"), "kept");
    const auto chattr = [locked](const char *flag) {
        QProcess run;
        run.setStandardOutputFile(QProcess::nullDevice());
        run.setStandardErrorFile(QProcess::nullDevice());
        run.start(QStringLiteral("chattr"), {QLatin1String(flag), locked});
        run.waitForFinished();
    };
    auto unlock = qScopeGuard([&] {
        if (!undeletable)
            return;
        chattr("-i");
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (undeletable) {
        // A folder whose entries cannot be removed: read-only, and immutable
        // where the test runs with the right to make it so.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        chattr("+i");
        QFile probe(locked + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly))
            QSKIP("no folder can be made undeletable here");
    }
    const int attempts = testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt();
    sqlite3 *otherProgram = nullptr;
    const int wait = DM_Exam->conn->busyTimeout();
    const auto letGo = qScopeGuard([&] {
        sqlite3_close_v2(otherProgram); // rolls its transaction back
        DM_Exam->conn->setBusyTimeout(wait);
    });
    if (bankHeld) {
        QCOMPARE(sqlite3_open_v2(m_folder->bankFile().toUtf8().constData(), &otherProgram, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(otherProgram, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
        DM_Exam->conn->setBusyTimeout(200);
    }

    QVERIFY(!platform::guard([&] { m_form->BeginAttempt(paper); }));

    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().icon, platform::MsgIcon::Error);
    QCOMPARE(testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt(), attempts);
    QLockFile other(folder + QStringLiteral(".lock"));
    QVERIFY(other.tryLock(0));
    other.unlock();
    if (undeletable) {
        QCOMPARE(m_messages->texts().first(),
                 QStringLiteral("考生文件夹无法清空：“c:\\wExam\\84233633\\locked\\keep.txt”无法删除，考试没有开始。"));
        QCOMPARE(filesUnder(folder), QStringList{QStringLiteral("locked/keep.txt")});
    } else {
        QVERIFY2(m_messages->texts().first().contains(says), qPrintable(m_messages->texts().first()));
        // Emptied for the attempt, and nothing of the paper's files left in it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

// "c:\wExam", the candidate folder or its answer folder made a link off drive
// C: the start or the answer files are refused with a box, and nothing is
// written there: no lock, no paper's files, no answers.
void tst_form_exam::folderLinkedOffDriveC_data()
{
    QTest::addColumn<QString>("linked"); // below drive C
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("says");
    QTest::newRow("c:\\wExam") << "wExam" << false
                               << "考生文件夹“c:\\wExam\\84233633”不在C盘上：它或它所在的文件夹是指向C盘以外的链接，"
                                  "考试没有开始。";
    QTest::newRow("the candidate folder")
        << "wExam/84233633" << false
        << "考生文件夹“c:\\wExam\\84233633”不在C盘上：它或它所在的文件夹是指向C盘以外的链接，考试没有开始。";
    QTest::newRow("the answer folder") << "wExam/84233633/标准答案文件" << true
                                       << "无法在文件夹“c:\\wExam\\84233633\\标准答案文件”中写入答案文件："
                                          "它或它所在的文件夹是指向C盘以外的链接。";
}

void tst_form_exam::folderLinkedOffDriveC()
{
    QFETCH(QString, linked);
    QFETCH(bool, answers);
    QFETCH(QString, says);
    const QString away = m_prefix->path() + QStringLiteral("/away");
    QDir().mkpath(away);
    const QString link = platform::driveC() + QLatin1Char('/') + linked;
    QDir().mkpath(QFileInfo(link).path());
    QVERIFY(QFile::link(away, link));
    const int attempts = testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt();

    if (answers)
        QVERIFY(!platform::guard([this] { m_form->NViewAnswerClick(); }));
    else
        QVERIFY(!platform::guard([this] { m_form->BeginAttempt(QStringLiteral("T201")); }));

    QCOMPARE(m_messages->texts(), QStringList{says});
    QCOMPARE(QDir(away).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt(), attempts);
    QVERIFY(m_opened.isEmpty());
}

// One program at a time owns the candidate folder. While another program's
// attempt runs in it (a child process holding the lock), a start is refused
// with a box and changes nothing: no row, the other's files untouched. The lock
// of a program that was killed is taken over; an attempt that ends frees it.
void tst_form_exam::secondProgramCannotTakeTheFolder()
{
    const QString folder = candidateFolder();
    const QString lockFile = folder + QStringLiteral(".lock");
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QProcess owner;
    owner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), lockFile});
    QVERIFY(owner.waitForReadyRead(10000));
    QCOMPARE(owner.readLine().trimmed(), QByteArray("locked"));
    writeFile(folder + QStringLiteral("/proj1.dsw"), "the other candidate's work");
    const int attempts = testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt();

    QVERIFY(!platform::guard([this] { m_form->BeginAttempt(QStringLiteral("T201")); }));
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("考生文件夹“c:\\wExam\\84233633”正在被另一个考试程序使用："
                                        "请先在那个程序中退出考试，再开始新的考试。")});
    QCOMPARE(testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt(), attempts);
    QCOMPARE(filesUnder(folder), QStringList{QStringLiteral("proj1.dsw")});
    QCOMPARE(readFile(folder + QStringLiteral("/proj1.dsw")), QByteArray("the other candidate's work"));

    // The owner ends abruptly: its lock goes with it.
    ::kill(pid_t(owner.processId()), SIGKILL);
    QVERIFY(owner.waitForFinished(10000));
    m_messages->clear();
    QVERIFY(platform::guard([this] { m_form->BeginAttempt(QStringLiteral("T201")); }));
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt(), attempts + 1);
    QCOMPARE(readFile(folder + QStringLiteral("/proj1.dsw")), QByteArray("workspace"));

    // Held while the attempt runs, free once it ends.
    QLockFile other(lockFile);
    QVERIFY(!other.tryLock(0));
    m_form->UnlockStudentFolder();
    QVERIFY(other.tryLock(0));
}

// Something at the lock's name that is no regular file (a link to a device
// that never ends, a pipe that no one writes, a folder, a link anywhere) is
// not read, followed or waited on: the start is refused at once with one box
// that names it, and nothing is written or deleted; the thing stays.
void tst_form_exam::lockNameTakenByWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("pipe without a writer") << "pipe";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link leading nowhere") << "dangling";
    QTest::newRow("link to a file") << "file";
}

void tst_form_exam::lockNameTakenByWhatIsNoFile()
{
    QFETCH(QString, kind);
    const QString folder = candidateFolder();
    const QString lockFile = folder + QStringLiteral(".lock");
    writeFile(folder + QStringLiteral("/proj1.dsw"), "earlier work");
    const QString elsewhere = m_prefix->path() + QStringLiteral("/elsewhere.txt");
    writeFile(elsewhere, "not the lock's");
    if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lockFile));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(lockFile));
    else
        QVERIFY(QFile::link(kind == QLatin1String("file") ? elsewhere : m_prefix->path() + QStringLiteral("/none"),
                            lockFile));
    struct stat before;
    QCOMPARE(::lstat(QFile::encodeName(lockFile).constData(), &before), 0);
    const int attempts = testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt();

    QElapsedTimer timer;
    timer.start();
    QVERIFY(!platform::guard([this] { m_form->BeginAttempt(QStringLiteral("T201")); }));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("无法锁定考生文件夹：“c:\\wExam\\84233633.lock”不是普通文件，"
                                        "请删除它后再开始考试。")});
    QCOMPARE(testing_support::dbValue(QStringLiteral("select count(*) from tbl_ExamMain")).toInt(), attempts);
    QCOMPARE(filesUnder(folder), QStringList{QStringLiteral("proj1.dsw")});
    QCOMPARE(readFile(elsewhere), QByteArray("not the lock's"));
    struct stat after;
    QCOMPARE(::lstat(QFile::encodeName(lockFile).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
}

void tst_form_exam::questionsOfEachType_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("questions");
    QTest::newRow("basic operation") << "Button_operate" << 1 << 1;
    QTest::newRow("simple application") << "Button_word" << 2 << 2;
    QTest::newRow("comprehensive, none in the paper") << "Button_network" << 3 << 0;
}

void tst_form_exam::questionsOfEachType()
{
    QFETCH(QString, button);
    QFETCH(int, type);
    QFETCH(int, questions);

    gExamCode = QStringLiteral("T201");
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    auto *pressed = m_form->findChild<QPushButton *>(button);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);
    QCOMPARE(gQuestionType, type);

    const int height = m_form->Img_Question->height();
    if (questions == 0) {
        QCOMPARE(height, 30); // the heading only
    } else {
        // Each question: its 20-pixel points line and its rendered document.
        QVERIFY2(height > 30 + questions * 20, qPrintable(QString::number(height)));
    }
    const QImage picture = m_form->Img_Question->pixmap().toImage();
    QVERIFY(inkBetween(picture, 0, 30));         // the type's name
    QCOMPARE(inkBetween(picture, 30, height), questions > 0);
    QVERIFY(!inkBetween(picture, height, picture.height())); // the previous drawing is gone
    // The view is unbound again once the questions are drawn.
    QVERIFY(m_form->dbrv_RecTitle->dataField().isEmpty());

    // Pressing the same button again draws the same picture from the bank.
    QTest::mouseClick(pressed, Qt::LeftButton);
    QCOMPARE(m_form->Img_Question->height(), height);
    QCOMPARE(m_form->Img_Question->pixmap().toImage(), picture);
    m_form->hide();
}

// The 20-pixel strip a points line takes, drawn as the window draws it: the
// heading font without bold at 10 points, from x 5.
QImage pointsStrip(const QLabel *label, const QString &text)
{
    QFont font = label->font();
    font.setBold(false);
    font.setPointSize(10);
    font = platform::songFace(font); // the light Song face, as the points lines are drawn
    QPixmap strip(620, 20);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    painter.setPen(label->palette().color(QPalette::WindowText));
    painter.setFont(font);
    painter.drawText(5, QFontMetrics(font).ascent(), text);
    painter.end();
    return strip.toImage();
}

// The rows at which the picture holds exactly this strip.
QList<int> stripRows(const QImage &picture, const QImage &strip, int height)
{
    QList<int> rows;
    const QImage converted = picture.convertToFormat(strip.format());
    for (int y = 30; y + strip.height() <= height; ++y)
        if (converted.copy(0, y, strip.width(), strip.height()) == strip)
            rows << y;
    return rows;
}

void tst_form_exam::pointsLines_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("first"); // the type's first question: its line right below the heading
    QTest::newRow("points of the only question") << "Button_operate" << "本题30分" << true;
    QTest::newRow("points of the first of two") << "Button_word" << "本题20分" << true;
    QTest::newRow("no points: nothing between the words") << "Button_word" << "本题分" << false;
}

void tst_form_exam::pointsLines()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, first);
    m_form->Button_operateClick(m_form->findChild<QPushButton *>(button));
    const QImage picture = m_form->Img_Question->pixmap().toImage();
    const int height = m_form->Img_Question->height();

    const QList<int> rows = stripRows(picture, pointsStrip(m_form->Label1, text), height);
    QCOMPARE(rows.size(), 1);
    if (first)
        QCOMPARE(rows.first(), 30);
    else
        QVERIFY(rows.first() > 50);
    // The match is exact: a line with other points is not found.
    QVERIFY(stripRows(picture, pointsStrip(m_form->Label1, QStringLiteral("本题99分")), height).isEmpty());
}

void tst_form_exam::tallQuestionsAreDrawnWhole()
{
    gExamCode = QStringLiteral("T202");
    m_form->Button_operateClick(m_form->Button_operate);
    const int height = m_form->Img_Question->height();
    QVERIFY2(height > 1500, qPrintable(QString::number(height)));
    const QImage picture = m_form->Img_Question->pixmap().toImage();
    QVERIFY(picture.height() >= height);
    QVERIFY(inkBetween(picture, height - 200, height)); // the last lines are there, not cut at 1000
    m_form->ScrollBox1->updateRange();
    QVERIFY(m_form->ScrollBox1->contents()->height() >= height);
}

// However often the window is resized, the header picture is the original
// stretched once over the strip, not a copy of a copy.
void tst_form_exam::headerPictureScaledFromTheOriginal()
{
    const QPixmap original = platform::Image::readBitmap(gPicturePath + QStringLiteral("exam_title.bmp"));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    for (const QSize size : {QSize(200, 300), QSize(120, 200), QSize(900, 490), QSize(652, 490)}) {
        m_form->resize(size);
        QTRY_COMPARE(m_form->Panel1->width(), m_form->centralWidget()->width());
    }
    QCOMPARE(m_form->imgTitle->pixmap().size(), m_form->Panel1->size());
    QCOMPARE(m_form->imgTitle->pixmap().toImage(), original.scaled(m_form->Panel1->size()).toImage());
    m_form->hide();
}

void tst_form_exam::modes_data()
{
    QTest::addColumn<bool>("exam");
    QTest::newRow("practice") << false;
    QTest::newRow("exam") << true;
}

void tst_form_exam::modes()
{
    QFETCH(bool, exam);
    if (exam)
        m_form->SetExamMode();
    else
        m_form->SetPracticeMode();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QCOMPARE(m_form->imgTitle->isVisible(), !exam);
    QCOMPARE(m_form->N_handin->isVisible(), exam);
    for (QAction *item : {m_form->Nanalyse, m_form->NVideo, m_form->NViewAnswer})
        QCOMPARE(item->isEnabled(), !exam);
    for (QAction *item : {m_form->outlook, m_form->N1})
        QVERIFY(item->isEnabled());
    m_form->hide();
}

void tst_form_exam::handInStopsTheCountdownAndUnlocks()
{
    m_form->SetExamMode();
    Form_title->Timer_jishi->start();
    for (int round = 0; round < 2; ++round) { // a second hand-in changes nothing further
        m_form->N_handin->trigger();
        QVERIFY(!Form_title->Timer_jishi->isActive());
        QCOMPARE(Form_title->Label_time->text(), QStringLiteral("已交卷"));
        for (QAction *item : {m_form->Nanalyse, m_form->NVideo, m_form->NViewAnswer})
            QVERIFY(item->isEnabled());
        QVERIFY(m_form->N_handin->isVisible());
    }
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_form_exam::closingOffersToShowTheWindowAgain()
{
    Form_title->Label_show->setText(QStringLiteral("隐藏窗口"));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->close();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("隐藏窗口")); // the bar is hidden: left alone

    Form_title->show();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->close();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("显示窗口"));
}

void tst_form_exam::visualCpp_data()
{
    QTest::addColumn<QByteArray>("registryLine");
    QTest::addColumn<bool>("wow64");         // a 64-bit prefix, the value in the 32-bit view
    QTest::addColumn<QString>("programFile"); // under drive C, created; empty: none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("started");

    const QByteArray vs = "\"ProductDir\"=\"C:\\\\Program Files\\\\Microsoft Visual Studio\\\\VC98\"";
    const QString msdev = QStringLiteral("Program Files/Microsoft Visual Studio/Common/MSDev98/Bin/MSDEV.EXE");
    QTest::newRow("not installed") << QByteArray() << false << QString() << QStringLiteral("没有安装Visual C++！")
                                   << QString();
    QTest::newRow("installed") << vs << false << msdev << QString() << msdev;
    QTest::newRow("installed by a 32-bit installer on a 64-bit prefix") << vs << true << msdev << QString() << msdev;
    QTest::newRow("registered path in other case than on the disk")
        << QByteArray("\"ProductDir\"=\"c:\\\\PROGRAM FILES\\\\microsoft visual studio\\\\VC98\"") << true << msdev
        << QString() << msdev;
    QTest::newRow("installed, program file gone")
        << QByteArray("\"ProductDir\"=\"C:\\\\VS\\\\VC98\"") << false << QString()
        << QStringLiteral("无法启动 Visual C++ 6.0：找不到程序文件“c:\\VS\\Common\\MSDev98\\Bin\\MSDEV.EXE”。") << QString();
    QTest::newRow("value of four characters")
        << QByteArray("\"ProductDir\"=\"VC98\"") << false << QString()
        << QStringLiteral("无法启动 Visual C++ 6.0：找不到程序文件“Common\\MSDev98\\Bin\\MSDEV.EXE”。") << QString();
}

void tst_form_exam::visualCpp()
{
    QFETCH(QByteArray, registryLine);
    QFETCH(bool, wow64);
    QFETCH(QString, programFile);
    QFETCH(QString, message);
    QFETCH(QString, started);

    setRegistry(registryLine, wow64);
    if (!programFile.isEmpty())
        writeFile(platform::driveC() + QLatin1Char('/') + programFile, "MZ");

    m_form->outlook->trigger();

    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (started.isEmpty()) {
        QVERIFY(m_launched.isEmpty());
    } else {
        QCOMPARE(m_launched.size(), 1);
        QCOMPARE(m_launched[0].value(1), QFileInfo(platform::driveC() + QLatin1Char('/') + started).absoluteFilePath());
    }
}

void tst_form_exam::answerFilesUnpackAndOpen()
{
    gExamCode = QStringLiteral("T201");
    m_form->PrepareStudentFolder();
    const QString answers = candidateFolder() + QStringLiteral("/标准答案文件");

    for (int round = 1; round <= 2; ++round) { // a second choice unpacks and opens again
        m_form->NViewAnswer->trigger();
        QCOMPARE(filesUnder(answers), (QStringList{QStringLiteral("proj1.dsw"), QStringLiteral("src/prog.cpp")}));
        QCOMPARE(readFile(answers + QStringLiteral("/proj1.dsw")), QByteArray("solved"));
        QCOMPARE(m_opened.size(), round);
        QCOMPARE(QDir::cleanPath(m_opened.last().toLocalFile()), QDir::cleanPath(answers));
    }
    // The candidate's own files stay as they were.
    QCOMPARE(readFile(candidateFolder() + QStringLiteral("/proj1.dsw")), QByteArray("workspace"));
    QVERIFY(m_messages->shown().isEmpty());

    // A paper without answer archive: the folder is made, the error shown, nothing opened.
    gExamCode = QStringLiteral("T202");
    m_opened.clear();
    m_form->NViewAnswer->trigger();
    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY(m_opened.isEmpty());

    // A file where the answer folder belongs: the box names the folder that could not be made.
    QVERIFY(QDir(answers).removeRecursively());
    QFile blocker(answers);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_messages->clear();
    m_form->NViewAnswer->trigger();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("无法创建文件夹“c:\\wExam\\84233633\\标准答案文件”。")});
    QVERIFY(m_opened.isEmpty());
}

void tst_form_exam::folderLabelDoubleClickOpensTheFolder()
{
    m_form->PrepareStudentFolder();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QTest::mouseDClick(m_form->lblStudentPath, Qt::LeftButton);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(QDir::cleanPath(m_opened[0].toLocalFile()), QDir::cleanPath(candidateFolder()));
    m_form->hide();
}

// A desktop without an opener for folders: the answer files and the folder
// label each say so in an error box naming the folder.
void tst_form_exam::folderThatCannotBeOpened_data()
{
    QTest::addColumn<bool>("answerFiles");
    QTest::addColumn<QString>("folder");
    QTest::newRow("答案文件") << true << QStringLiteral("c:\\wExam\\84233633\\标准答案文件");
    QTest::newRow("folder label") << false << QStringLiteral("c:\\wExam\\84233633");
}

void tst_form_exam::folderThatCannotBeOpened()
{
    QFETCH(bool, answerFiles);
    QFETCH(QString, folder);
    m_form->PrepareStudentFolder();
    platform::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return false;
    });
    if (answerFiles)
        m_form->NViewAnswer->trigger();
    else
        QVERIFY(!platform::guard([this] { m_form->lblStudentPathDblClick(); }));
    platform::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("无法打开文件夹“%1”：桌面上没有可以打开文件夹的程序。").arg(folder)});
    QCOMPARE(m_messages->shown().first().icon, platform::MsgIcon::Error);
}

void tst_form_exam::commentaryOfTheCurrentType()
{
    gExamCode = QStringLiteral("T201");
    m_form->Button_operateClick(m_form->Button_word);
    m_form->Nanalyse->trigger();
    QCOMPARE(form_analy->AnalySQL, QStringLiteral("select * from tbl_Operation Where Rec_QNo=? and Rec_ExamID=?"));
    QCOMPARE(form_analy->AnalyValues, (QVariantList{2, QStringLiteral("T201")}));
    QVERIFY(form_analy->isVisible());
    QVERIFY(!m_form->isEnabled());
    form_analy->close();
    QVERIFY(m_form->isEnabled());
}

void tst_form_exam::videoFileName_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::newRow("one digit each") << 3 << 2 << QStringLiteral("\\Video\\03-02.swf");
    QTest::newRow("three-digit paper") << 123 << 1 << QStringLiteral("\\Video\\123-01.swf");
    QTest::newRow("two digits") << 10 << 3 << QStringLiteral("\\Video\\10-03.swf");
}

void tst_form_exam::videoFileName()
{
    QFETCH(int, paper);
    QFETCH(int, type);
    QFETCH(QString, file);
    QCOMPARE(TForm_exam::VideoFileName(paper, type), gAppPath + file);
}

void tst_form_exam::videoOfTheCurrentType()
{
    gExamCode = QStringLiteral("T201");
    gPaperNo = 3;
    m_form->Button_operateClick(m_form->Button_word);
    m_form->NVideo->trigger();
    QCOMPARE(form_Video->lblTitle->text(), QStringLiteral("简单应用题"));
    QCOMPARE(form_Video->windowTitle(), QStringLiteral("简单应用题——视频演示"));
    QCOMPARE(form_Video->MovieFile, gAppPath + QStringLiteral("\\Video\\03-02.swf"));
    QCOMPARE(form_Video->SFA->Movie(), form_Video->MovieFile);
    QCOMPARE(form_Video->tBarVideo->position(), 0);
    QCOMPARE(form_Video->tBarVideo->maximum(), form_Video->SFA->TotalFrames());
    QCOMPARE(form_Video->SFA->ScaleMode(), 2);
    QVERIFY(form_Video->TimVideo->isActive());
    QVERIFY(form_Video->isVisible());
    QVERIFY(!m_form->isEnabled());
    form_Video->close();
    QVERIFY(m_form->isEnabled());
}

void tst_form_exam::helpWithoutTheControlShowsItsError()
{
    platform::setHtmlHelpLibraryPaths({QStringLiteral("/nonexistent/hhctrl.ocx")});
    m_form->N1->trigger();
    QCOMPARE(m_messages->texts().size(), 1);
    // The help file in the form the window shows its paths in; the control's own words after the sentence.
    const QString text = m_messages->texts().constFirst();
    QVERIFY2(text.startsWith(QStringLiteral("无法打开帮助文件“") + platform::windowsPath(gAppPath + QStringLiteral("\\help\\sj\\Help.chm")))
                 && text.endsWith(QStringLiteral("\nHHCtrl.OCX not installed!\r HTMLHELP cannot displayed!")),
             qPrintable(text));
}

int main(int argc, char **argv)
{
    // Stands in for another program that owns the candidate folder: holds the
    // lock until it is killed.
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0) {
        QCoreApplication app(argc, argv);
        QLockFile lock(QString::fromLocal8Bit(argv[2]));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            return 1;
        std::puts("locked");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    return testing_support::runTests<tst_form_exam>(argc, argv);
}

#include "tst_form_exam.moc"
