// A written attempt stays whole: its rows are all in the bank or none are,
// whatever a start meets (standard answers with quotes, a disk failing at any
// write, another program starting at the same moment); the answers and the time
// left survive the program being killed; a bank that another program holds
// loses no answer and keeps neither the sheet nor the countdown waiting; and a
// bank that does not take a write shows its box, keeps what was typed, and
// never keeps the student from leaving the sheet.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/db/connection.h"
#include "platform/doc/fonts.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/held_bank.h"
#include "tests/support/other_writer.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/clock.h"
#include "written/main_launchers.h"
#include "written/pas_form_bs.h"
#include "written/penexam_forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using testing_support::FaultyDisk;
using testing_support::HeldBank;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;
using testing_support::dbValue;

namespace {

// H01 holds standard answers that would break spliced SQL text; N01 is a plain
// paper with three fill-in questions of one blank each.
const int kRowsOfN01 = 35 + 3;

QString fixturePapers()
{
    QString sql = QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values"
                                 "('H01','Hostile','01'),('N01','Plain','01');");
    for (int q = 1; q <= 35; ++q) {
        const QString hostile = q == 1 ? QStringLiteral("A'' or ''1''=''1") : q == 2 ? QStringLiteral("A''")
                                                                                     : QStringLiteral("B");
        sql += QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A,Answer_B,Answer_C,"
                              "Answer_D,Rec_Answer) values('H01',%1,'q','a','b','c','d','%2'),"
                              "('N01',%1,'q','a','b','c','d','%3');")
                   .arg(q)
                   .arg(hostile, QString(QChar('A' + q % 4)));
    }
    sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values"
                          "('H01',1,'b','it''s#x''); delete from tbl_ExamInfo; --'),('H01',2,'b','a?b@c'),"
                          "('N01',1,'b','one'),('N01',2,'b','two'),('N01',3,'b','three');");
    return sql;
}

int count(const QString &sql) { return dbValue(sql).toInt(); }

// Whether an answer's group or field shows the mark of an answer not stored.
bool pendingMarkShown(const QWidget *control)
{
    const auto *mark = control->findChild<QWidget *>(QStringLiteral("PendingMark"), Qt::FindDirectChildrenOnly);
    return mark && !mark->isHidden();
}

int writtenAttempts() { return count(QStringLiteral("select count(*) from tbl_ExamMain where Exam_Type='01'")); }

int questionRows() { return count(QStringLiteral("select count(*) from tbl_ExamQuestion")); }

// Attempts of the plain paper that lack any of their rows.
int brokenAttempts()
{
    return count(QStringLiteral("select count(*) from tbl_ExamMain m where Exam_Code='N01' and "
                                "(select count(*) from tbl_ExamQuestion q where q.Exam_ID=m.Exam_ID) <> %1")
                     .arg(kRowsOfN01));
}

const QString kBusyNotice = QStringLiteral("其他程序正在使用题库，答案暂时没有保存到题库。\n"
                                           "答案不会丢失：题库空闲时会自动保存。还没有保存的答案标有“未保存”。");

QString mainColumn(int attempt, const QString &column)
{
    return dbValue(QStringLiteral("select %1 from tbl_ExamMain where Exam_ID=%2").arg(column).arg(attempt)).toString();
}

QVariant answerOf(int attempt, const QString &where)
{
    return dbValue(QStringLiteral("select Exam_userAnswer from tbl_ExamQuestion where Exam_ID=%1 and %2")
                       .arg(attempt)
                       .arg(where));
}

// ---- The second program -------------------------------------------------------
//
// The test program started again with "--child" is the other penexam: on the
// bank of the given program folder it either starts attempts one after another,
// printing each key ("start FOLDER N"), or starts one attempt, answers, lets the
// countdown run 20 seconds (ticking fast) and waits to be killed ("answer FOLDER").

int runChild(const QStringList &args)
try {
    ScriptedMessages messages;
    platform::installFontSubstitutes();
    PenexamForms().create({"DM_Exam"});
    gAppPath = args.value(1);
    gPicturePath = gAppPath + QStringLiteral("\\Picture\\");
    DM_Exam->conn->setConnectionString(BankConnectionString(gAppPath));
    PenexamForms().create({"Form_bs"});
    messages.clear(); // the data module found no bank beside the test program
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    if (args.value(0) == QLatin1String("start")) {
        for (int i = 0; i < args.value(2).toInt(); ++i) {
            Form_bs->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
            std::printf("%d\n", gExamID);
        }
        return 0;
    }

    StartWrittenAttempt(QStringLiteral("N01"), QStringLiteral("Plain"), QStringLiteral("01"));
    Form_bs->FChoiceGroups[2]->setItemIndex(2); // "C" for question 3
    Form_bs->FBlankEdits[1]->setText(QStringLiteral("typed"));
    Form_bs->BlankEditExit(Form_bs->FBlankEdits[1]);
    if (!messages.shown().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(messages.texts().join('\n')));
        return 1;
    }
    int ticks = 0;
    QObject::connect(Form_bs->Timer, &QTimer::timeout, [&ticks] {
        if (++ticks == 20) {
            Form_bs->Timer->stop();
            std::printf("ready %d\n", gExamID);
        }
    });
    Form_bs->Timer->start(10);
    return QCoreApplication::exec();
} catch (const platform::Error &error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.message()));
    return 1;
}

} // namespace

class tst_attempt_whole : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void hostileStandardAnswersStoredVerbatim();
    void startFailingAtAnyWriteLeavesNothing_data();
    void startFailingAtAnyWriteLeavesNothing();
    void twoProgramsStartAtOnce();
    void startHoldsTheBankOnlyForItsRows();
    void killedProgramResumesAnswersAndTime();
    void countdownStoresTimeEvery15Seconds();
    void failingBankKeepsWhatIsTyped_data();
    void failingBankKeepsWhatIsTyped();
    void storeThatChangesNoRowFails();
    void blanksTypedAcrossAHeldBankAllReachIt();
    void pendingAnswersGoWithTheNextStore_data();
    void pendingAnswersGoWithTheNextStore();
    void handInAndLeaveWaitForAHeldBank();
    void countdownKeepsTimeOnAHeldBank();
    void attemptWithoutItsRowsIsNotResumed_data();
    void attemptWithoutItsRowsIsNotResumed();

private:
    void startOnSheet(const QString &code = QStringLiteral("N01"));
    void clickLetter(int question, int letter);
    void typeAndLeave(int blank, const QString &text);
    QStringList errorBoxes() const;

    std::unique_ptr<FaultyDisk> m_disk; // first in, last out: every connection runs on it
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    TForm_bs *m_form = nullptr;
};

void tst_attempt_whole::initTestCase()
{
    m_disk = std::make_unique<FaultyDisk>();
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    m_folder = testing_support::dataModuleInTempFolder(PenexamForms());
    QVERIFY(m_folder);
}

void tst_attempt_whole::cleanupTestCase()
{
    PenexamForms().free();
    m_form = nullptr;
    m_folder.reset();
    m_messages.reset();
    m_disk.reset();
}

// Every test on a healthy disk, a bank of its own (a new connection: no pragma
// of an earlier test) and a sheet made anew.
void tst_attempt_whole::init()
{
    m_disk->heal();
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(m_folder, fixturePapers(), &error), qPrintable(error));
    gClock = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 8, 7)); };
    QVERIFY(testing_support::remakeForms(PenexamForms(), {"Form_bs"}));
    m_form = Form_bs;
    m_messages->onShow({});
    m_messages->clear();
    // A hand-in or a leave waits this long for another program's lock.
    DM_Exam->conn->setBusyTimeout(600);
}

void tst_attempt_whole::cleanup()
{
    m_disk->heal(); // the folder's removal and the next test's copy write to disk too
    m_form->Timer->stop();
}

// A practice attempt on the sheet, shown; only the test ticks the countdown.
void tst_attempt_whole::startOnSheet(const QString &code)
{
    StartWrittenAttempt(code, code, QStringLiteral("01"));
    m_form->Timer->stop();
    ShowSheet();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Shown again after a hide, the offscreen platform may not make it the
    // active window by itself: fields take the focus only in the active one.
    QApplication::setActiveWindow(m_form);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QTRY_VERIFY(m_form->isActiveWindow());
    m_messages->clear();
}

void tst_attempt_whole::clickLetter(int question, int letter)
{
    platform::RadioGroup *group = m_form->FChoiceGroups[question - 1];
    m_form->scBox_answer->scrollInView(group);
    QTest::mouseClick(group->button(letter), Qt::LeftButton);
}

// Types into a blank's field and leaves it for another field, as a student does.
void tst_attempt_whole::typeAndLeave(int blank, const QString &text)
{
    QLineEdit *edit = m_form->FBlankEdits[blank - 1];
    m_form->scBox_answer->scrollInView(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QLineEdit *other = m_form->FBlankEdits[14];
    m_form->scBox_answer->scrollInView(other);
    QTest::mouseClick(other, Qt::LeftButton);
    QTRY_VERIFY(other->hasFocus());
}

QStringList tst_attempt_whole::errorBoxes() const
{
    QStringList texts;
    for (const auto &box : m_messages->shown()) {
        if (box.icon == MsgIcon::Error)
            texts << box.text;
    }
    return texts;
}

// Standard answers that would end or extend spliced SQL text are stored as they
// are, and every statement around them keeps its meaning.
void tst_attempt_whole::hostileStandardAnswersStoredVerbatim()
{
    const int papers = count(QStringLiteral("select count(*) from tbl_ExamInfo"));
    m_form->StartPaper(QStringLiteral("H01"), QStringLiteral("01"));
    const int attempt = gExamID;
    const auto stdOf = [attempt](const QString &where) {
        return dbValue(QStringLiteral("select Exam_qStdAnswer from tbl_ExamQuestion where Exam_ID=%1 and %2")
                           .arg(attempt)
                           .arg(where))
            .toString();
    };
    QCOMPARE(stdOf(QStringLiteral("Exam_Qtype='01' and Exam_qNo=1")), QStringLiteral("A' or '1'='1"));
    QCOMPARE(stdOf(QStringLiteral("Exam_Qtype='01' and Exam_qNo=2")), QStringLiteral("A'"));
    QCOMPARE(stdOf(QStringLiteral("Exam_blIndex=1")), QStringLiteral("it's"));
    QCOMPARE(stdOf(QStringLiteral("Exam_blIndex=2")), QStringLiteral("x'); delete from tbl_ExamInfo; --"));
    QCOMPARE(stdOf(QStringLiteral("Exam_blIndex=3")), QStringLiteral("a?b@c"));
    QCOMPARE(m_form->Attempt().ChoiceStd()[0], QStringLiteral("A' or '1'='1"));
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=%1").arg(attempt)), 35 + 3);
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamInfo")), papers);

    // A letter stored on that paper changes its one row; hand-in compares each
    // row with its own standard answer.
    m_form->LoadPaper();
    m_form->FChoiceGroups[0]->setItemIndex(0);
    QCOMPARE(answerOf(attempt, QStringLiteral("Exam_Qtype='01' and Exam_qNo=1")).toString(), QStringLiteral("A"));
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_userAnswer is not null")), 1);
    m_form->ScorePaper();
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=%1 and Exam_qCorrect<>0")
                       .arg(attempt)),
             0);
    QCOMPARE(mainColumn(attempt, QStringLiteral("Exam_HandOFF")), QStringLiteral("1"));
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_attempt_whole::startFailingAtAnyWriteLeavesNothing_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("persistent");
    QTest::newRow("one write fails") << int(FaultyDisk::Fault::IoError) << false;
    QTest::newRow("every write fails from then on") << int(FaultyDisk::Fault::IoError) << true;
    QTest::newRow("disk full from then on") << int(FaultyDisk::Fault::Full) << true;
}

// The Nth write of a start fails, N rising until a start meets no fault: after
// each failed start the bank holds what it held before, as read by the next
// program to open it, and the sheet keeps the attempt it had.
void tst_attempt_whole::startFailingAtAnyWriteLeavesNothing()
{
    QFETCH(int, fault);
    QFETCH(bool, persistent);
    m_form->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    const int previous = gExamID;
    int n = 1;
    for (;; ++n) {
        QVERIFY2(n < 5000, "the start never ran without a fault");
        const int attempts = writtenAttempts();
        const int rows = questionRows();
        m_messages->clear();
        m_disk->failWrite(n, FaultyDisk::Fault(fault), persistent);
        const bool started = platform::guard([this] { m_form->StartPaper(QStringLiteral("N01"), QStringLiteral("01")); });
        const bool hit = m_disk->faultHit();
        m_disk->heal();
        // As the next program would find the file: half-written work is rolled back.
        DM_Exam->conn->close();
        if (started) {
            QCOMPARE(writtenAttempts(), attempts + 1);
            QCOMPARE(questionRows(), rows + kRowsOfN01);
            QVERIFY(gExamID > previous);
            if (!hit)
                break;
            continue;
        }
        QVERIFY2(hit, qPrintable(m_messages->texts().join('\n')));
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(writtenAttempts(), attempts);
        QCOMPARE(questionRows(), rows);
        QCOMPARE(gExamID, previous);
        QVERIFY(!DM_Exam->qry_question->active());
    }
    QVERIFY2(n > 3, qPrintable(QString::number(n)));
    QCOMPARE(brokenAttempts(), 0);
}

// Two programs starting attempts on one bank at the same moment: each takes the
// key its own insert made, and every attempt has exactly its own rows.
void tst_attempt_whole::twoProgramsStartAtOnce()
{
    constexpr int perProgram = 12;
    const int attempts = writtenAttempts();
    QProcess programs[2];
    for (QProcess &program : programs)
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), QStringLiteral("start"), m_folder->path(), QString::number(perProgram)});
    QList<int> keys[2];
    for (int i = 0; i < 2; ++i) {
        QVERIFY(programs[i].waitForFinished(120000));
        QVERIFY2(programs[i].exitCode() == 0, programs[i].readAllStandardError().constData());
        for (const QByteArray &line : programs[i].readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                keys[i] << line.trimmed().toInt();
        }
        QCOMPARE(keys[i].size(), perProgram);
    }
    for (int key : keys[0])
        QVERIFY(!keys[1].contains(key));
    QCOMPARE(writtenAttempts(), attempts + 2 * perProgram);
    QCOMPARE(brokenAttempts(), 0);
}

// Another program writes the bank every 100 ms while a paper starts: the
// start takes the bank's write lock once, for the attempt's rows, so that
// writer never waits longer than those rows' transaction. Prints the figures.
void tst_attempt_whole::startHoldsTheBankOnlyForItsRows()
{
    DM_Exam->conn->close(); // opened again on the timed disk
    m_disk->resetWriteLocks();
    testing_support::OtherWriter writer(m_folder->bankFile(), 100);

    QElapsedTimer clock;
    clock.start();
    // A delivered paper: its documents take their time to lay out.
    QVERIFY(platform::guard([] { StartWrittenAttempt(QStringLiteral("BS01"), QStringLiteral("BS01"), QStringLiteral("01")); }));
    const qint64 start = clock.nsecsElapsed() / 1000;
    writer.stop();
    m_form->Timer->stop();
    const qint64 hold = m_disk->longestWriteLockHold();
    qInfo("penexam start: %.1f ms in all; the longest hold of the bank's write lock %.1f ms (%d holds); "
          "the other program, writing every 100 ms, took at most %.1f ms for a write and waited at most %.1f ms "
          "for the bank in %d writes",
          start / 1000.0, hold / 1000.0, m_disk->writeLockHolds(), writer.longestWrite() / 1000.0,
          writer.longestWait() / 1000.0, writer.writes());

    QCOMPARE(writer.error(), QString());
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=%1 and Exam_Qtype='01'")
                       .arg(gExamID)),
             35);
    QCOMPARE(m_disk->writeLockHolds(), 1); // one write, the rows' own
    // The other program's wait for the bank: the rows' transaction at most
    // (and the moments the start reads).
    QVERIFY2(writer.longestWait() <= hold + 20000, "the other program waited longer than the rows' transaction");
}

// The program is killed after answering and 20 seconds of countdown: resumed,
// the attempt has its answers and at most 15 seconds more than the truth left.
void tst_attempt_whole::killedProgramResumesAnswersAndTime()
{
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), QStringLiteral("answer"), m_folder->path()});
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAllStandardOutput()).contains('\n')
                                 || program.state() == QProcess::NotRunning,
                             60000);
    QVERIFY2(output.startsWith("ready "), (output + program.readAllStandardError()).constData());
    const int attempt = output.mid(6).trimmed().toInt();
    program.kill(); // SIGKILL: nothing of the program's own runs any more
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);

    QVERIFY(m_form->RestorePaper());
    QCOMPARE(gExamID, attempt);
    QCOMPARE(m_form->Attempt().ChoiceUser()[2], QStringLiteral("C"));
    QCOMPARE(m_form->Attempt().BlankUser()[1], QStringLiteral("typed"));
    const int truth = 90 * 60 - 20;
    const int left = gMinuteLeft * 60 + gSecondLeft;
    QVERIFY2(left >= truth && left <= truth + 15, qPrintable(QStringLiteral("%1:%2").arg(gMinuteLeft).arg(gSecondLeft)));
    QVERIFY(m_messages->shown().isEmpty());
}

// The time left reaches the bank every 15 seconds of countdown and with every
// answer; while the bank refuses it, the countdown says so once, not every time.
void tst_attempt_whole::countdownStoresTimeEvery15Seconds()
{
    startOnSheet();
    const int attempt = gExamID;
    const auto stored = [attempt] {
        return mainColumn(attempt, QStringLiteral("Minute_Left")) + QLatin1Char(':')
               + mainColumn(attempt, QStringLiteral("Second_Left"));
    };
    QCOMPARE(stored(), QStringLiteral("90:0"));
    for (int i = 0; i < 14; ++i)
        m_form->TimerTimer();
    QCOMPARE(stored(), QStringLiteral("90:0"));
    m_form->TimerTimer();
    QCOMPARE(stored(), QStringLiteral("89:45"));
    for (int i = 0; i < 5; ++i)
        m_form->TimerTimer();
    clickLetter(1, 3);
    QCOMPARE(stored(), QStringLiteral("89:40"));
    for (int i = 0; i < 14; ++i)
        m_form->TimerTimer();
    QCOMPARE(stored(), QStringLiteral("89:40")); // counted from the answer
    m_form->TimerTimer();
    QCOMPARE(stored(), QStringLiteral("89:25"));
    QVERIFY(m_messages->shown().isEmpty());

    m_disk->failAllWrites(FaultyDisk::Fault::IoError);
    for (int i = 0; i < 45; ++i)
        m_form->TimerTimer();
    QTRY_COMPARE(errorBoxes().size(), 1); // once the tick is over
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：88分40秒"));
    m_disk->heal();
    for (int i = 0; i < 15; ++i)
        m_form->TimerTimer();
    QCOMPARE(stored(), QStringLiteral("88:25"));
    QCOMPARE(errorBoxes().size(), 1);
}

void tst_attempt_whole::failingBankKeepsWhatIsTyped_data()
{
    QTest::addColumn<QString>("bank");
    QTest::newRow("read-only") << "read-only";
    QTest::newRow("disk I/O error") << "failing";
    QTest::newRow("full disk") << "full";
}

// A bank that takes no write: every store shows its box; a letter it refuses
// gives way to the stored one, a blank keeps the text typed, marked as not
// stored; a failed hand-in leaves the sheet answering; leaving asks whether to
// go without the answers it cannot store, so the sheet can always be left.
void tst_attempt_whole::failingBankKeepsWhatIsTyped()
{
    QFETCH(QString, bank);
    startOnSheet();
    const int attempt = gExamID;
    clickLetter(1, 0);
    typeAndLeave(2, QStringLiteral("kept"));
    QVERIFY(m_messages->shown().isEmpty());

    if (bank == QLatin1String("read-only"))
        QCOMPARE(sqlite3_exec(DM_Exam->conn->handle(), "pragma query_only=1", nullptr, nullptr, nullptr), SQLITE_OK);
    else
        m_disk->failAllWrites(bank == QLatin1String("full") ? FaultyDisk::Fault::Full : FaultyDisk::Fault::IoError);

    // Another letter for an answered question, a first one for an open question.
    clickLetter(1, 1);
    clickLetter(5, 2);
    QCOMPARE(errorBoxes().size(), 2);
    QCOMPARE(m_form->FChoiceGroups[0]->itemIndex(), 0);
    QVERIFY(!m_form->FChoiceGroups[0]->parentColor());
    QCOMPARE(m_form->FChoiceGroups[4]->itemIndex(), -1);
    QVERIFY(m_form->FChoiceGroups[4]->parentColor());
    QCOMPARE(m_form->Attempt().ChoiceUser()[0], QStringLiteral("A"));
    QCOMPARE(m_form->Attempt().ChoiceUser()[4], QString());
    QVERIFY(!pendingMarkShown(m_form->FChoiceGroups[0]) && !pendingMarkShown(m_form->FChoiceGroups[4]));

    // A changed blank and a new one: the fields keep what was typed, marked.
    typeAndLeave(2, QStringLiteral("changed"));
    typeAndLeave(3, QStringLiteral("new"));
    QCOMPARE(errorBoxes().size(), 4);
    QCOMPARE(m_form->FBlankEdits[1]->text(), QStringLiteral("changed"));
    QCOMPARE(m_form->FBlankEdits[2]->text(), QStringLiteral("new"));
    QCOMPARE(m_form->Attempt().BlankUser()[1], QStringLiteral("changed"));
    QVERIFY(pendingMarkShown(m_form->FBlankEdits[1]) && pendingMarkShown(m_form->FBlankEdits[2]));

    // The hand-in is refused with its box; the sheet goes on answering.
    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(m_form->SpeedButton_Score, Qt::LeftButton);
    QCOMPARE(errorBoxes().size(), 5);
    QVERIFY(!m_form->FHandOff);
    QVERIFY(m_form->SpeedButton_Score->isEnabled());
    QVERIFY(m_form->ListView_Answer->isHidden());
    QCOMPARE(m_form->Label_TotalScore->text(), QStringLiteral("    "));

    // Leaving a second later: the question, then whether to go without the two
    // answers; No stays on the sheet, Yes leaves it.
    m_form->TimerTimer();
    const QString without = QStringLiteral("还有2个答案无法保存到题库：");
    for (const MsgResult choice : {MsgResult::No, MsgResult::Yes}) {
        m_messages->clear();
        m_messages->answer(MsgResult::Yes);
        m_messages->answer(choice);
        QTest::mouseClick(m_form->SpeedButton3, Qt::LeftButton);
        QCOMPARE(m_messages->shown().size(), 2);
        QVERIFY2(m_messages->texts().last().startsWith(without), qPrintable(m_messages->texts().last()));
        QCOMPARE(m_messages->shown().last().buttons, MsgButtons::YesNo);
        QCOMPARE(m_form->isHidden(), choice == MsgResult::Yes);
    }
    QVERIFY(!m_form->Timer->isActive());

    m_disk->heal();
    sqlite3_exec(DM_Exam->conn->handle(), "pragma query_only=0", nullptr, nullptr, nullptr);
    DM_Exam->conn->close();
    QCOMPARE(answerOf(attempt, QStringLiteral("Exam_Qtype='01' and Exam_qNo=1")).toString(), QStringLiteral("A"));
    QVERIFY(answerOf(attempt, QStringLiteral("Exam_Qtype='01' and Exam_qNo=5")).isNull());
    QCOMPARE(answerOf(attempt, QStringLiteral("Exam_blIndex=2")).toString(), QStringLiteral("kept"));
    QVERIFY(answerOf(attempt, QStringLiteral("Exam_blIndex=3")).isNull());
    QCOMPARE(mainColumn(attempt, QStringLiteral("Exam_HandOFF")), QStringLiteral("0"));
}

// Rows taken away behind the program's back: a store that changes no row says
// so, and a hand-in with nothing to score is refused.
void tst_attempt_whole::storeThatChangesNoRowFails()
{
    startOnSheet();
    const int attempt = gExamID;
    QVERIFY(m_folder->exec(QStringLiteral("delete from tbl_ExamQuestion where Exam_ID=%1").arg(attempt)));

    clickLetter(3, 1);
    QCOMPARE(errorBoxes(), QStringList{QStringLiteral("第3题的答案没有保存：本次练习中没有这道题的答题记录。")});
    QCOMPARE(m_form->FChoiceGroups[2]->itemIndex(), -1);
    QVERIFY(m_form->FChoiceGroups[2]->parentColor());

    typeAndLeave(1, QStringLiteral("gone"));
    QCOMPARE(errorBoxes().size(), 2);
    QCOMPARE(m_form->FBlankEdits[0]->text(), QStringLiteral("gone"));
    // The held rows were read again: the next leave finds no row at all.
    typeAndLeave(1, QStringLiteral("again"));
    QCOMPARE(errorBoxes().size(), 3);
    QCOMPARE(errorBoxes().last(), QStringLiteral("第1空的答案没有保存：本次练习中没有这个空的答题记录。"));

    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(m_form->SpeedButton_Score, Qt::LeftButton);
    QCOMPARE(errorBoxes().last(), QStringLiteral("本次练习没有答题记录，不能评分。"));
    QVERIFY(!m_form->FHandOff);
    QCOMPARE(mainColumn(attempt, QStringLiteral("Exam_HandOFF")), QStringLiteral("0"));
    QVERIFY(mainColumn(attempt, QStringLiteral("Exam_Score")).isEmpty());
}

// Another program holds the bank across the leave of a blank, then lets go:
// the blank typed before, the one whose store failed then and the one typed
// after all reach the bank; the failed one keeps its text and its mark until
// then; the hand-in scores them. The sheet says once why an answer waits, and
// never that a record is missing.
void tst_attempt_whole::blanksTypedAcrossAHeldBankAllReachIt()
{
    startOnSheet();
    const int attempt = gExamID;
    typeAndLeave(1, QStringLiteral("one"));

    HeldBank other(m_folder->bankFile());
    QVERIFY(other.held());
    typeAndLeave(2, QStringLiteral("two"));
    clickLetter(2, 2);
    QTRY_COMPARE(m_messages->texts(), QStringList{kBusyNotice});
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Warning);
    QCOMPARE(m_form->FBlankEdits[1]->text(), QStringLiteral("two"));
    QVERIFY(pendingMarkShown(m_form->FBlankEdits[1]));
    QVERIFY(pendingMarkShown(m_form->FChoiceGroups[1]));
    QCOMPARE(m_form->FChoiceGroups[1]->itemIndex(), 2);
    other.letGo();
    QVERIFY(answerOf(attempt, QStringLiteral("Exam_blIndex=2")).isNull());

    typeAndLeave(3, QStringLiteral("three"));
    QVERIFY(!pendingMarkShown(m_form->FBlankEdits[1]) && !pendingMarkShown(m_form->FChoiceGroups[1]));
    const QStringList typed{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(answerOf(attempt, QStringLiteral("Exam_blIndex=%1").arg(k)).toString(), typed[k - 1]);
    QCOMPARE(answerOf(attempt, QStringLiteral("Exam_Qtype='01' and Exam_qNo=2")).toString(), QStringLiteral("C"));

    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(m_form->SpeedButton_Score, Qt::LeftButton);
    QVERIFY(m_form->FHandOff);
    QCOMPARE(m_form->Label1_BlankScore->text(), QStringLiteral("6"));
    QCOMPARE(m_form->Label_ChoiceScore->text(), QStringLiteral("2")); // "C" is question 2's letter
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=%1 and Exam_qCorrect<>0")
                       .arg(attempt)),
             4);
    QCOMPARE(m_messages->shown().size(), 2); // the notice and the hand-in question
    for (const QString &text : m_messages->texts())
        QVERIFY2(!text.contains(QStringLiteral("答题记录")), qPrintable(text));
}

void tst_attempt_whole::pendingAnswersGoWithTheNextStore_data()
{
    QTest::addColumn<QString>("chance");
    QTest::newRow("a blank left unchanged") << "blank";
    QTest::newRow("a letter clicked") << "letter";
    QTest::newRow("the countdown's store of the time left") << "countdown";
    QTest::newRow("the hand-in") << "hand-in";
    QTest::newRow("leaving the sheet") << "leave";
}

// Answers left pending by a held bank go with the next store of any kind once
// the bank is free again, and their marks go with them.
void tst_attempt_whole::pendingAnswersGoWithTheNextStore()
{
    QFETCH(QString, chance);
    startOnSheet();
    const int attempt = gExamID;
    {
        HeldBank other(m_folder->bankFile());
        QVERIFY(other.held());
        clickLetter(1, 1);
        typeAndLeave(2, QStringLiteral("two"));
        typeAndLeave(3, QStringLiteral("three"));
    }
    QVERIFY(answerOf(attempt, QStringLiteral("Exam_blIndex=2")).isNull());
    QVERIFY(pendingMarkShown(m_form->FBlankEdits[2]));

    if (chance == QLatin1String("blank")) {
        QLineEdit *untouched = m_form->FBlankEdits[0];
        m_form->scBox_answer->scrollInView(untouched);
        QTest::mouseClick(untouched, Qt::LeftButton);
        QTRY_VERIFY(untouched->hasFocus());
        QTest::mouseClick(m_form->FBlankEdits[14], Qt::LeftButton);
        QTRY_VERIFY(!untouched->hasFocus());
    } else if (chance == QLatin1String("letter")) {
        clickLetter(4, 3);
    } else if (chance == QLatin1String("countdown")) {
        for (int i = 0; i < 15; ++i)
            m_form->TimerTimer();
    } else {
        m_messages->answer(MsgResult::Yes);
        QTest::mouseClick(chance == QLatin1String("hand-in") ? m_form->SpeedButton_Score : m_form->SpeedButton3,
                          Qt::LeftButton);
        QCOMPARE(chance == QLatin1String("hand-in") ? m_form->FHandOff : m_form->isHidden(), true);
    }

    QCOMPARE(answerOf(attempt, QStringLiteral("Exam_Qtype='01' and Exam_qNo=1")).toString(), QStringLiteral("B"));
    QCOMPARE(answerOf(attempt, QStringLiteral("Exam_blIndex=2")).toString(), QStringLiteral("two"));
    QCOMPARE(answerOf(attempt, QStringLiteral("Exam_blIndex=3")).toString(), QStringLiteral("three"));
    QVERIFY(!m_form->Attempt().HasPending());
    QVERIFY(!pendingMarkShown(m_form->FBlankEdits[1]) && !pendingMarkShown(m_form->FChoiceGroups[0]));
    QTRY_COMPARE(m_messages->texts().count(kBusyNotice), 1);
}

// While another program holds the bank, the hand-in and the leave refuse with
// a box that says why and how many answers wait; the sheet goes on answering
// with the answers still marked. Once the bank is free the hand-in goes through.
void tst_attempt_whole::handInAndLeaveWaitForAHeldBank()
{
    startOnSheet();
    const int attempt = gExamID;
    HeldBank other(m_folder->bankFile());
    QVERIFY(other.held());
    typeAndLeave(1, QStringLiteral("one"));
    clickLetter(3, 0);
    QTRY_COMPARE(m_messages->texts(), QStringList{kBusyNotice});

    m_messages->clear();
    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(m_form->SpeedButton_Score, Qt::LeftButton);
    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(m_form->SpeedButton3, Qt::LeftButton);
    QCOMPARE(m_messages->texts(),
             (QStringList{m_messages->texts().value(0),
                          QStringLiteral("交卷没有完成：其他程序正在使用题库，还有2个答案没有保存到题库。\n"
                                         "答案不会丢失，请稍后再交卷。"),
                          QStringLiteral("你还没有交卷，确定要退出笔试并返回主界面吗？"),
                          QStringLiteral("现在不能退出：其他程序正在使用题库，还有2个答案没有保存到题库。\n"
                                         "请稍后再退出，题库空闲时答案会自动保存。")}));
    QCOMPARE(m_messages->shown().at(1).icon, MsgIcon::Warning);
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->FHandOff);
    QVERIFY(m_form->SpeedButton_Score->isEnabled());
    QCOMPARE(m_form->FBlankEdits[0]->text(), QStringLiteral("one"));
    QVERIFY(pendingMarkShown(m_form->FBlankEdits[0]) && pendingMarkShown(m_form->FChoiceGroups[2]));

    other.letGo();
    QCOMPARE(mainColumn(attempt, QStringLiteral("Exam_HandOFF")), QStringLiteral("0"));
    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(m_form->SpeedButton_Score, Qt::LeftButton);
    QVERIFY(m_form->FHandOff);
    QCOMPARE(mainColumn(attempt, QStringLiteral("Exam_HandOFF")), QStringLiteral("1"));
    QCOMPARE(answerOf(attempt, QStringLiteral("Exam_blIndex=1")).toString(), QStringLiteral("one"));
}

// On a held bank the countdown's store of the time left gives up within a
// fraction of a second and the countdown keeps time with the clock: the ticks
// the store kept waiting are made up at once.
void tst_attempt_whole::countdownKeepsTimeOnAHeldBank()
{
    startOnSheet();
    HeldBank other(m_folder->bankFile());
    QVERIFY(other.held());
    for (int i = 0; i < 14; ++i)
        m_form->TimerTimer();
    QElapsedTimer store;
    store.start();
    m_form->TimerTimer(); // the fifteenth: the time left is due
    QVERIFY2(store.elapsed() < 750, qPrintable(QString::number(store.elapsed())));
    QCOMPARE(m_form->Attempt().SecondsSinceTimeStored(), 0);
    QTRY_COMPARE(m_messages->texts(), QStringList{kBusyNotice});

    // Ticking fast, a store falls due every 15 ticks and waits as long as 12
    // ticks each time.
    constexpr int interval = 20;
    const int before = gMinuteLeft * 60 + gSecondLeft;
    QElapsedTimer clock;
    m_form->Timer->start(interval);
    clock.start();
    QTest::qWait(2000); // the countdown runs against the clock
    m_form->Timer->stop();
    const qint64 due = clock.elapsed() / interval;
    const int taken = before - (gMinuteLeft * 60 + gSecondLeft);
    QVERIFY2(qAbs(taken - due) <= 3, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(taken).arg(clock.elapsed())));
    QCOMPARE(m_messages->texts(), QStringList{kBusyNotice}); // said once
}

void tst_attempt_whole::attemptWithoutItsRowsIsNotResumed_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("no rows at all") << "1=1";
    QTest::newRow("no blank rows") << "Exam_Qtype='02'";
    QTest::newRow("choices from 20 on") << "Exam_Qtype='01' and Exam_qNo>=20";
}

// An attempt that lacks rows of its paper (a bank another program wrote may
// hold one) is not resumed, and says so.
void tst_attempt_whole::attemptWithoutItsRowsIsNotResumed()
{
    QFETCH(QString, missing);
    m_form->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    const int attempt = gExamID;
    QVERIFY(m_folder->exec(QStringLiteral("delete from tbl_ExamQuestion where Exam_ID=%1 and %2").arg(attempt).arg(missing)));
    gExamID = 0;
    QVERIFY(!m_form->RestorePaper());
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("抱歉，你上次笔试练习的答题记录不完整，不能进行恢复现场操作！")});
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);
    QCOMPARE(gExamID, 0);
}

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child") {
        platform::Application app(argc, argv);
        return runChild(app.arguments().mid(2));
    }
    return testing_support::runTests<tst_attempt_whole>(argc, argv);
}

#include "tst_attempt_whole.moc"
