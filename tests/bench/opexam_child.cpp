// The children of the opexam practice figure, each a fresh process:
//   oravik_bench_opexam --practice   opexam's forms made as the program makes
//       them, the main window read for a moment, the candidate folder full of
//       an earlier attempt's files; then the practice module's draw by the
//       clock, from the click until the exam window has been painted (the
//       announcement answered at once): the attempt stored, the old folder
//       deleted, the paper's files unpacked, the first questions drawn;
//   oravik_bench_opexam --floor      a bare window read for the same moment, the
//       same files in a folder beside the candidate folder; then that folder
//       removed, the paper's archive unpacked into it by `unzip -q -o` and a
//       bare 652 x 490 window shown until painted.
// Each prints "practice <seconds>" and ends. WINEPREFIX names drive C.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_exam.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/media/media_player.h"
#include "platform/zip/zip_extract.h"
#include "shell/main.h"
#include "tests/bench/bench_support.h"
#include "tests/support/scripted_messages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <sqlite3.h>

namespace {

// The delivered bank's first operation paper's archive of starting files.
QByteArray firstArchive()
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    QByteArray archive;
    if (sqlite3_open_v2(ORAVIK_BIN_DIR "/Question.mdb", &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "select Exam_File from tbl_ExamInfo where Exam_Type='02' order by Exam_ID", -1,
                              &statement, nullptr)
               == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        archive = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                             sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (archive.isEmpty())
        throw std::runtime_error("the bank has no operation paper with files");
    return archive;
}

// Unpacks the archive file into the folder with unzip, as the floor does.
void unzip(const QString &archiveFile, const QString &folder)
{
    QProcess process;
    process.start(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), archiveFile,
                                            QStringLiteral("-d"), folder});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        throw std::runtime_error("unzip failed");
}

// Removes a folder whatever its names: unzip writes an archive's names in the
// archive's own code page.
void removeFolder(const QString &folder)
{
    QProcess process;
    process.start(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), folder});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        throw std::runtime_error("cannot remove " + folder.toStdString());
}

// The folder as an earlier attempt leaves it: the paper's files.
void fillFolder(const QString &folder, const QByteArray &archive)
{
    removeFolder(folder);
    platform::extractZip(archive, folder);
}

double practice()
{
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    testing_support::ScriptedMessages messages;
    CreateOpexamForms();
    fillFolder(platform::nativePath(gStudentPath), firstArchive());
    bench::showMainWindow();
    if (!Form_exam)
        throw std::runtime_error("cannot create opexam's forms");
    messages.clear();

    bench::PaintWaiter painted(Form_exam);
    const bench::Clock::time_point start = bench::Clock::now();
    platform::guard([] { MainForm->mimgRandomClick(); });
    if (!painted.wait())
        throw std::runtime_error("the exam window was not painted: " + messages.texts().join('\n').toStdString());
    const double seconds = bench::secondsSince(start);
    if (messages.shown().size() != 1)
        throw std::runtime_error(messages.texts().join('\n').toStdString());
    return seconds;
}

double floor()
{
    QTemporaryDir temp;
    const QString archiveFile = temp.filePath(QStringLiteral("paper.zip"));
    QFile file(archiveFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(firstArchive()) < 0)
        throw std::runtime_error("cannot write the archive");
    file.close();
    // A folder of its own beside the candidate folder.
    const QString folder = platform::nativePath(QStringLiteral("c:\\wExamFloor"));
    fillFolder(folder, firstArchive());

    QWidget main(nullptr, Qt::Window | Qt::FramelessWindowHint);
    main.resize(800, 600);
    main.show();
    if (!bench::PaintWaiter(&main).wait())
        throw std::runtime_error("the bare window was not painted");
    bench::settle(bench::kReadingMs);

    QWidget window;
    window.resize(652, 490);
    bench::PaintWaiter painted(&window);
    const bench::Clock::time_point start = bench::Clock::now();
    QDir(folder).removeRecursively();
    unzip(archiveFile, folder);
    window.show();
    if (!painted.wait())
        throw std::runtime_error("the bare window was not painted");
    const double seconds = bench::secondsSince(start);
    removeFolder(folder);
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--floor") == 0) {
        platform::Application app(argc, argv);
        app.setQuitOnLastWindowClosed(false);
        try {
            bench::reportAndExit({{"practice", floor()}});
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    return bench::runAsProgram(argc, argv, [] { return bench::ChildFigures{{"practice", practice()}}; });
}
