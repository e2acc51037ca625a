// The written attempt without any widget: this program links the attempt's unit
// and the bank, not the forms. A start, answers, the time left, a resume and a
// hand-in walked on a bank of the test's own; then every store with the disk
// failing (the bank holds what it held before, and what was answered waits for
// the next store) and with another program holding the bank (the answers wait,
// the stores nobody waits for give up at once).
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/core/error.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/held_bank.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/clock.h"
#include "written/written_attempt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <climits>
#include <memory>

using testing_support::dbValue;
using testing_support::FaultyDisk;
using testing_support::HeldBank;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;
using Restored = WrittenAttempt::Restored;

namespace {

const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 8, 7));
const QDateTime kHandIn(QDate(2026, 3, 4), QTime(10, 20, 30));

// N01: 35 choices lettered A, B, C, D in turn; two fill-in questions, "one#two"
// (two blanks) and "three@3" (one, with an alternative): three blanks.
// E01: a paper without questions.
QString fixturePapers()
{
    QString sql = QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values"
                                 "('N01','Plain','01'),('E01','Empty','01');");
    for (int q = 1; q <= 35; ++q)
        sql += QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values('N01',%1,'q','%2');")
                   .arg(q)
                   .arg(QChar('A' + (q - 1) % 4));
    sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values"
                          "('N01',1,'b','one#two'),('N01',2,'b','three@3');");
    return sql;
}

// Every attempt row and answer row of the bank, as text: what a failed store
// must leave as it was. Read by a connection of its own, as the next program
// to open the bank finds it, while the program's connection stays as it is.
QString bankRows()
{
    platform::db::Connection bank;
    bank.setConnectionString(DM_Exam->conn->connectionString());
    platform::db::Query rows;
    rows.setConnection(&bank);
    rows.setSql(QStringLiteral(
                       "select group_concat(r, char(10)) from ("
                       "select Exam_ID||'|'||ifnull(Exam_Code,'~')||'|'||ifnull(Exam_HandOFF,'~')||'|'||"
                       "ifnull(Exam_Score,'~')||'|'||ifnull(Minute_Left,'~')||'|'||ifnull(Second_Left,'~') r "
                       "from tbl_ExamMain union all "
                       "select Exam_ID||'|'||Exam_Qtype||'|'||Exam_qNo||'|'||ifnull(Exam_blIndex,'~')||'|'||"
                       "ifnull(Exam_qStdAnswer,'~')||'|'||ifnull(Exam_userAnswer,'~')||'|'||ifnull(Exam_qCorrect,'~') "
                       "from tbl_ExamQuestion)"));
    rows.open();
    return rows.field(0).asString();
}

QVariant choiceAnswer(int attempt, int question)
{
    return dbValue(QStringLiteral("select Exam_userAnswer from tbl_ExamQuestion where Exam_ID=? and Exam_Qtype='01' "
                                  "and Exam_qNo=?"),
                   {attempt, question});
}

QVariant blankAnswer(int attempt, int blank)
{
    return dbValue(QStringLiteral("select Exam_userAnswer from tbl_ExamQuestion where Exam_ID=? and Exam_blIndex=?"),
                   {attempt, blank});
}

QString timeStored(int attempt)
{
    return dbValue(QStringLiteral("select Minute_Left||':'||Second_Left from tbl_ExamMain where Exam_ID=?"), {attempt})
        .toString();
}

int count(const QString &sql, const QVariantList &values = {}) { return dbValue(sql, values).toInt(); }

} // namespace

class tst_written_attempt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startWritesTheAttemptWhole();
    void startWithoutQuestionsKeepsTheAttemptBefore();
    void answersGoWithTheTimeLeft();
    void blankStoredOnlyWhenItChanges_data();
    void blankStoredOnlyWhenItChanges();
    void timeLeftDueEvery15Seconds();
    void resumeBringsBackWhatIsStored();
    void resumeRefusals_data();
    void resumeRefusals();
    void handInScoresAndStores();
    void handInWithoutRowsStoresNothing();
    void everyStoreFailsWhole_data();
    void everyStoreFailsWhole();
    void everyStoreOnAHeldBank_data();
    void everyStoreOnAHeldBank();
    void blankEditedInAFailedWriteIsWrittenAgain();

private:
    // A start on N01 with question 1 answered "A" and blank 1 "one", stored.
    int startAnswered();
    // Runs one store of the attempt named in the tables below.
    void runStore(const QString &store);

    std::unique_ptr<FaultyDisk> m_disk; // first in, last out: every connection runs on it
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<WrittenAttempt> m_attempt;
};

void tst_written_attempt::initTestCase()
{
    m_disk = std::make_unique<FaultyDisk>();
    m_messages = std::make_unique<ScriptedMessages>();
    // The data module finds no bank beside the test program (one error box);
    // each test's folder gives it one. penexam's module: with the query that
    // holds the attempt's blank rows.
    new TDM_Exam({.blankRowsQuery = true});
    QVERIFY(DM_Exam);
}

void tst_written_attempt::cleanupTestCase()
{
    m_attempt.reset();
    m_folder.reset();
    delete DM_Exam;
    m_messages.reset();
    m_disk.reset();
}

// Every test on a healthy disk, a bank of its own and an attempt made anew, as
// a program that has just started.
void tst_written_attempt::init()
{
    m_disk->heal();
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(m_folder, fixturePapers(), &error), qPrintable(error));
    DM_Exam->conn->setBusyTimeout(600);
    gClock = [] { return kStart; };
    gExamID = 0;
    gExamCode.clear();
    gMinuteLeft = 0;
    gSecondLeft = 0;
    m_attempt = std::make_unique<WrittenAttempt>();
    m_messages->clear();
}

void tst_written_attempt::cleanup()
{
    m_disk->heal();
    QVERIFY(QApplication::allWidgets().isEmpty());
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

int tst_written_attempt::startAnswered()
{
    m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    m_attempt->SetTimeLeft(WrittenAttempt::CountdownMinutes, 0);
    m_attempt->AnswerChoice(0, QStringLiteral("A"));
    if (m_attempt->NoteBlank(0, QStringLiteral("one")))
        m_attempt->StoreAnswers();
    return m_attempt->ExamID();
}

void tst_written_attempt::runStore(const QString &store)
{
    if (store == QLatin1String("start")) {
        m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    } else if (store == QLatin1String("letter")) {
        m_attempt->AnswerChoice(1, QStringLiteral("B"));
    } else if (store == QLatin1String("blank")) {
        QVERIFY(m_attempt->NoteBlank(1, QStringLiteral("two")));
        m_attempt->StoreAnswers();
    } else if (store == QLatin1String("time left")) {
        m_attempt->SetTimeLeft(50, 0);
        m_attempt->StoreTimeLeft();
    } else if (store == QLatin1String("letters again")) {
        // The same letter and the same time left would change no byte of the
        // bank, and SQLite writes nothing then.
        gSecondLeft = 30;
        m_attempt->StoreChoicesAgain({0});
    } else if (store == QLatin1String("leaving")) {
        QVERIFY(m_attempt->NoteBlank(1, QStringLiteral("two")));
        m_attempt->StoreOnLeaving();
    } else if (store == QLatin1String("hand-in")) {
        QVERIFY(m_attempt->NoteBlank(1, QStringLiteral("two")));
        m_attempt->ScorePaper();
    } else {
        QFAIL(qPrintable(store));
    }
}

// The attempt row with the full time left, one row per choice and per blank
// with its standard answer, nothing answered; a second start on the same
// attempt object leaves nothing of the first one's answers.
void tst_written_attempt::startWritesTheAttemptWhole()
{
    const int first = startAnswered();
    QCOMPARE(m_attempt->ChoiceUser()[0], QStringLiteral("A"));

    m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("02"));
    const int attempt = m_attempt->ExamID();
    QVERIFY(attempt > first);
    QCOMPARE(gExamID, attempt);
    QCOMPARE(m_attempt->Execise(), QStringLiteral("02"));
    QCOMPARE(dbValue(QStringLiteral("select Exam_Code||'|'||Exam_Type||'|'||Exam_Execise||'|'||Exam_StartTime||'|'||"
                                    "Minute_Left||':'||Second_Left||'|'||Exam_HandOFF from tbl_ExamMain where Exam_ID=?"),
                     {attempt})
                 .toString(),
             QStringLiteral("N01|01|02|2026-03-04 09:08:07|90:0|0"));
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=? and Exam_Qtype='01'"), {attempt}),
             35);
    QCOMPARE(dbValue(QStringLiteral("select group_concat(Exam_qNo||':'||Exam_qStdAnswer,'|') from (select * from "
                                    "tbl_ExamQuestion where Exam_ID=? and Exam_Qtype='02' order by Exam_blIndex)"),
                     {attempt})
                 .toString(),
             QStringLiteral("1:one|1:two|2:three@3"));
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=? and Exam_userAnswer is not null"),
                   {attempt}),
             0);

    QCOMPARE(m_attempt->ChoiceStd()[6], QStringLiteral("C"));
    QCOMPARE(m_attempt->BlankStd().mid(0, 4), (QVector<QString>{"one", "two", "three@3", ""}));
    QCOMPARE(m_attempt->BlankQNo().mid(0, 3), (QVector<int>{1, 1, 2}));
    QCOMPARE(m_attempt->BlankCount(), 3);
    QCOMPARE(m_attempt->ChoiceUser().count(QString()), 35);
    QCOMPARE(m_attempt->BlankUser().count(QString()), 15);
    QVERIFY(!m_attempt->HasPending());
}

// A paper without questions is refused; the attempt on hand goes on, its
// blanks stored into its own rows.
void tst_written_attempt::startWithoutQuestionsKeepsTheAttemptBefore()
{
    const int attempt = startAnswered();
    const QString before = bankRows();
    QVERIFY_THROWS_EXCEPTION(platform::Error, m_attempt->StartPaper(QStringLiteral("E01"), QStringLiteral("01")));
    QCOMPARE(bankRows(), before);
    QCOMPARE(m_attempt->ExamID(), attempt);
    QCOMPARE(gExamID, attempt);

    QVERIFY(m_attempt->NoteBlank(2, QStringLiteral("3")));
    QVERIFY(m_attempt->StoreAnswers());
    QCOMPARE(blankAnswer(attempt, 3).toString(), QStringLiteral("3"));
}

// A letter and a blank each reach their row at once, with the time left.
void tst_written_attempt::answersGoWithTheTimeLeft()
{
    m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    const int attempt = m_attempt->ExamID();
    m_attempt->SetTimeLeft(37, 12);
    m_attempt->AnswerChoice(6, QStringLiteral("C"));
    QCOMPARE(choiceAnswer(attempt, 7).toString(), QStringLiteral("C"));
    QCOMPARE(timeStored(attempt), QStringLiteral("37:12"));
    QCOMPARE(m_attempt->ChoiceUser()[6], QStringLiteral("C"));

    // Another letter replaces it; a blank goes with its blanks around it.
    gSecondLeft = 2;
    m_attempt->AnswerChoice(6, QStringLiteral("A"));
    QVERIFY(m_attempt->NoteBlank(1, QStringLiteral(" two ")));
    QVERIFY(m_attempt->StoreAnswers());
    QCOMPARE(choiceAnswer(attempt, 7).toString(), QStringLiteral("A"));
    QCOMPARE(blankAnswer(attempt, 2).toString(), QStringLiteral(" two "));
    QCOMPARE(timeStored(attempt), QStringLiteral("37:2"));
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_userAnswer is not null")), 2);
    QVERIFY(!m_attempt->HasPending());
}

void tst_written_attempt::blankStoredOnlyWhenItChanges_data()
{
    QTest::addColumn<int>("blank");    // index of the field left
    QTest::addColumn<QString>("first"); // stored first; null: never
    QTest::addColumn<QString>("text");  // then left with
    QTest::addColumn<bool>("noted");    // NoteBlank: to be stored
    QTest::addColumn<bool>("written");  // the store went to the bank
    QTest::addColumn<QVariant>("stored");
    const QVariant null;
    QTest::newRow("the same text again") << 0 << "one" << "one" << false << false << QVariant("one");
    QTest::newRow("the same once trimmed") << 0 << "one" << "  one " << true << false << QVariant("one");
    QTest::newRow("blanks only over Null stay Null") << 0 << QString() << "   " << true << false << null;
    QTest::newRow("blanks only over an answer empty it") << 0 << "one" << " " << true << true << QVariant("");
    QTest::newRow("letter case is a change") << 0 << "one" << "ONE" << true << true << QVariant("ONE");
    QTest::newRow("a field past the paper's blanks") << 5 << QString() << "stray" << false << false << null;
}

// A blank left unchanged, or changed only by blanks around it, writes nothing
// at all; its text is the candidate's answer all the same.
void tst_written_attempt::blankStoredOnlyWhenItChanges()
{
    QFETCH(int, blank);
    QFETCH(QString, first);
    QFETCH(QString, text);
    QFETCH(bool, noted);
    QFETCH(bool, written);
    QFETCH(QVariant, stored);
    m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    const int attempt = m_attempt->ExamID();
    if (!first.isNull()) {
        QVERIFY(m_attempt->NoteBlank(blank, first));
        QVERIFY(m_attempt->StoreAnswers());
    }

    m_disk->failWrite(INT_MAX); // counts the writes from here
    QCOMPARE(m_attempt->NoteBlank(blank, text), noted);
    if (noted)
        QCOMPARE(m_attempt->StoreAnswers(), written);
    QCOMPARE(m_disk->writes() > 0, written);

    QCOMPARE(m_attempt->BlankUser()[blank], text);
    QVERIFY(!m_attempt->HasPending());
    const QVariant value = blankAnswer(attempt, blank + 1);
    QCOMPARE(value.isNull(), stored.isNull());
    QCOMPARE(value.toString(), stored.toString());
}

// The time left is due every 15 seconds of countdown; any store of it, the
// answers' too, starts the count again, and so does the countdown's store that
// failed, which is tried again 15 seconds on.
void tst_written_attempt::timeLeftDueEvery15Seconds()
{
    m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    const int attempt = m_attempt->ExamID();
    m_attempt->SetTimeLeft(WrittenAttempt::CountdownMinutes, 0);
    for (int second = 1; second < 15; ++second)
        QVERIFY(!m_attempt->TimeStoreDue());
    QVERIFY(m_attempt->TimeStoreDue());
    gMinuteLeft = 89;
    gSecondLeft = 45;
    m_attempt->StoreTimeLeft();
    QCOMPARE(timeStored(attempt), QStringLiteral("89:45"));
    QCOMPARE(m_attempt->SecondsSinceTimeStored(), 0);

    for (int second = 1; second <= 5; ++second)
        QVERIFY(!m_attempt->TimeStoreDue());
    gSecondLeft = 40;
    m_attempt->AnswerChoice(0, QStringLiteral("B"));
    QCOMPARE(timeStored(attempt), QStringLiteral("89:40"));
    QCOMPARE(m_attempt->SecondsSinceTimeStored(), 0);

    for (int second = 1; second <= 15; ++second)
        m_attempt->TimeStoreDue();
    gSecondLeft = 25;
    m_disk->failAllWrites(FaultyDisk::Fault::IoError);
    QVERIFY_THROWS_EXCEPTION(platform::Error, m_attempt->StoreTimeLeft());
    QCOMPARE(m_attempt->SecondsSinceTimeStored(), 0);
}

// The latest written attempt comes back as stored, whatever attempt the
// program worked on before: its answers, its time left, its kind; a blank
// left then goes into its row, and its letters stored again change nothing.
void tst_written_attempt::resumeBringsBackWhatIsStored()
{
    const int attempt = startAnswered();
    m_attempt->SetTimeLeft(37, 12);
    m_attempt->StoreTimeLeft();
    // A later attempt of another program: not a written one.
    m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("02"));
    const int other = m_attempt->ExamID();
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamMain set Exam_Type='02' where Exam_ID=%1").arg(other)));
    gMinuteLeft = 0;
    gSecondLeft = 0;

    WrittenAttempt resumed; // as the next run of the program finds it
    QCOMPARE(resumed.RestorePaper(), Restored::Yes);
    QCOMPARE(resumed.ExamID(), attempt);
    QCOMPARE(gExamID, attempt);
    QCOMPARE(gExamCode, QStringLiteral("N01"));
    QCOMPARE(resumed.Execise(), QStringLiteral("01"));
    QCOMPARE(gMinuteLeft, 37);
    QCOMPARE(gSecondLeft, 12);
    QCOMPARE(resumed.ChoiceUser()[0], QStringLiteral("A"));
    QCOMPARE(resumed.ChoiceUser()[1], QString());
    QCOMPARE(resumed.ChoiceStd()[1], QStringLiteral("B"));
    QCOMPARE(resumed.BlankUser()[0], QStringLiteral("one"));
    QCOMPARE(resumed.BlankStd()[2], QStringLiteral("three@3"));
    QCOMPARE(resumed.BlankQNo().mid(0, 3), (QVector<int>{1, 1, 2}));
    QCOMPARE(resumed.BlankCount(), 3);

    QVERIFY(resumed.NoteBlank(1, QStringLiteral("two")));
    QVERIFY(resumed.StoreAnswers());
    QCOMPARE(blankAnswer(attempt, 2).toString(), QStringLiteral("two"));
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=? and Exam_userAnswer is not null"),
                   {other}),
             0);

    const QString before = bankRows();
    resumed.StoreChoicesAgain({0});
    QCOMPARE(bankRows(), before);
    QVERIFY(!resumed.HasPending());
}

void tst_written_attempt::resumeRefusals_data()
{
    QTest::addColumn<QString>("setup"); // after a start on N01
    QTest::addColumn<int>("refusal");
    QTest::newRow("no written attempt") << "update tbl_ExamMain set Exam_Type='02'" << int(Restored::NoAttempt);
    QTest::newRow("the latest handed in, an earlier one open")
        << "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_HandOFF) values('N01','01','01',1)"
        << int(Restored::HandedIn);
    QTest::newRow("its blank rows missing") << "delete from tbl_ExamQuestion where Exam_Qtype='02'"
                                            << int(Restored::Incomplete);
    QTest::newRow("choices from 20 on missing") << "delete from tbl_ExamQuestion where Exam_Qtype='01' and Exam_qNo>=20"
                                                << int(Restored::Incomplete);
}

// Nothing to resume: the refusal's reason, and nothing changes.
void tst_written_attempt::resumeRefusals()
{
    QFETCH(QString, setup);
    QFETCH(int, refusal);
    WrittenAttempt started;
    started.StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    QVERIFY(m_folder->exec(setup));
    gExamID = 4242;
    gExamCode = QStringLiteral("keep");
    gMinuteLeft = 11;
    gSecondLeft = 22;

    QCOMPARE(int(m_attempt->RestorePaper()), refusal);
    QCOMPARE(m_attempt->ExamID(), 0);
    QCOMPARE(gExamID, 4242);
    QCOMPARE(gExamCode, QStringLiteral("keep"));
    QCOMPARE(gMinuteLeft, 11);
    QCOMPARE(gSecondLeft, 22);
}

// The verdicts know the alternatives, the trimming and the letter case; the
// bank's own flags compare the stored texts; score and end time are stored.
void tst_written_attempt::handInScoresAndStores()
{
    m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    const int attempt = m_attempt->ExamID();
    m_attempt->AnswerChoice(0, QStringLiteral("A")); // right
    m_attempt->AnswerChoice(1, QStringLiteral("A")); // wrong: "B"
    for (const auto &[k, text] : {std::pair{0, QStringLiteral("ONE ")}, std::pair{2, QStringLiteral("3")}}) {
        QVERIFY(m_attempt->NoteBlank(k, text));
        QVERIFY(m_attempt->StoreAnswers());
    }
    gClock = [] { return kHandIn; };

    const WrittenAttempt::Score score = m_attempt->ScorePaper();

    QCOMPARE(score.choices, 2);
    QCOMPARE(score.blanks, 4);
    QCOMPARE(score.total, 6);
    QCOMPARE(m_attempt->ChoiceRight().mid(0, 3), (QVector<bool>{true, false, false}));
    QCOMPARE(m_attempt->BlankRight().mid(0, 4), (QVector<bool>{true, false, true, false}));
    QCOMPARE(m_attempt->BlankUser()[0], QStringLiteral("ONE"));
    QCOMPARE(dbValue(QStringLiteral("select Exam_HandOFF||'|'||Exam_Score||'|'||Exam_EndTime from tbl_ExamMain "
                                    "where Exam_ID=?"),
                     {attempt})
                 .toString(),
             QStringLiteral("1|6|2026-03-04 10:20:30"));
    // Stored "ONE " and "3" are not the stored standard answers "one" and "three@3".
    QCOMPARE(dbValue(QStringLiteral("select group_concat(Exam_qNo||Exam_Qtype,'|') from tbl_ExamQuestion "
                                    "where Exam_ID=? and Exam_qCorrect<>0"),
                     {attempt})
                 .toString(),
             QStringLiteral("101"));
}

// An attempt whose rows were taken away is not scored, and nothing is stored.
void tst_written_attempt::handInWithoutRowsStoresNothing()
{
    m_attempt->StartPaper(QStringLiteral("N01"), QStringLiteral("01"));
    QVERIFY(m_folder->exec(QStringLiteral("delete from tbl_ExamQuestion")));
    const QString before = bankRows();
    try {
        m_attempt->ScorePaper();
        QFAIL("scored");
    } catch (const platform::Error &error) {
        QCOMPARE(error.message(), QStringLiteral("本次练习没有答题记录，不能评分。"));
    }
    QCOMPARE(bankRows(), before);
}

void tst_written_attempt::everyStoreFailsWhole_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("pending"); // answers waiting afterwards
    for (const auto &[name, fault] : {std::pair{"disk I/O error", FaultyDisk::Fault::IoError},
                                      std::pair{"full disk", FaultyDisk::Fault::Full}}) {
        QTest::addRow("start, %s", name) << "start" << int(fault) << 0;
        // A letter refused for another cause than a busy bank gives way to the one before.
        QTest::addRow("letter, %s", name) << "letter" << int(fault) << 0;
        QTest::addRow("blank, %s", name) << "blank" << int(fault) << 1;
        QTest::addRow("time left, %s", name) << "time left" << int(fault) << 0;
        QTest::addRow("letters again, %s", name) << "letters again" << int(fault) << 0;
        QTest::addRow("leaving, %s", name) << "leaving" << int(fault) << 1;
        QTest::addRow("hand-in, %s", name) << "hand-in" << int(fault) << 1;
    }
}

// Each store on a disk that takes no write: it raises, the bank holds what it
// held before (as the next program to open it finds it), the attempt stays the
// one it was, and an answer given waits to go with the next store.
void tst_written_attempt::everyStoreFailsWhole()
{
    QFETCH(QString, store);
    QFETCH(int, fault);
    QFETCH(int, pending);
    const int attempt = startAnswered();
    const QString before = bankRows();

    m_disk->failAllWrites(FaultyDisk::Fault(fault));
    QVERIFY_THROWS_EXCEPTION(platform::Error, runStore(store));
    QVERIFY(m_disk->faultHit());
    m_disk->heal();
    QCOMPARE(bankRows(), before);
    QCOMPARE(m_attempt->ExamID(), attempt);
    QCOMPARE(m_attempt->ChoiceUser()[1], QString());
    QCOMPARE(m_attempt->PendingCount(), pending);

    if (pending > 0) {
        QVERIFY(m_attempt->BlankPending(1));
        QVERIFY(m_attempt->StoreAnswers());
        QCOMPARE(blankAnswer(attempt, 2).toString(), QStringLiteral("two"));
        QVERIFY(!m_attempt->HasPending());
    }
}

void tst_written_attempt::everyStoreOnAHeldBank_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<bool>("quick");  // gives up at once: nobody waits for it
    QTest::addColumn<int>("pending"); // answers waiting afterwards
    QTest::newRow("start") << "start" << false << 0;
    QTest::newRow("letter") << "letter" << true << 1;
    QTest::newRow("blank") << "blank" << true << 1;
    QTest::newRow("time left") << "time left" << true << 0;
    QTest::newRow("letters again") << "letters again" << false << 0;
    QTest::newRow("leaving") << "leaving" << false << 1;
    QTest::newRow("hand-in") << "hand-in" << false << 1;
}

// Each store while another program holds the bank: BankBusy, at once for the
// stores nobody waits for and after the connection's own wait for the others;
// an answer given waits, and reaches the bank with the next store once it is
// free.
void tst_written_attempt::everyStoreOnAHeldBank()
{
    QFETCH(QString, store);
    QFETCH(bool, quick);
    QFETCH(int, pending);
    const int attempt = startAnswered();
    const QString before = bankRows();
    {
        HeldBank other(m_folder->bankFile());
        QVERIFY(other.held());
        QElapsedTimer waited;
        waited.start();
        QVERIFY_THROWS_EXCEPTION(platform::db::BankBusy, runStore(store));
        if (quick)
            QVERIFY2(waited.elapsed() < 500, qPrintable(QString::number(waited.elapsed())));
        else
            QVERIFY2(waited.elapsed() >= 500, qPrintable(QString::number(waited.elapsed())));
    }
    QCOMPARE(bankRows(), before);
    QCOMPARE(m_attempt->ExamID(), attempt);
    QCOMPARE(m_attempt->PendingCount(), pending);

    if (pending > 0) {
        QVERIFY(m_attempt->StoreAnswers());
        QVERIFY(!m_attempt->HasPending());
        if (store == QLatin1String("letter"))
            QCOMPARE(choiceAnswer(attempt, 2).toString(), QStringLiteral("B"));
        else
            QCOMPARE(blankAnswer(attempt, 2).toString(), QStringLiteral("two"));
    }
}

// A write that fails after the blank's row was edited (here the time left is
// refused): the edit goes back with the write, and the next store writes the
// blank again rather than take the held rows' word that it is stored.
void tst_written_attempt::blankEditedInAFailedWriteIsWrittenAgain()
{
    const int attempt = startAnswered();
    QVERIFY(m_folder->exec(QStringLiteral("create trigger refuse_time before update of Minute_Left on tbl_ExamMain "
                                          "begin select raise(abort, 'refused'); end;")));
    QVERIFY(m_attempt->NoteBlank(1, QStringLiteral("two")));
    QVERIFY_THROWS_EXCEPTION(platform::Error, m_attempt->StoreAnswers());
    QVERIFY(blankAnswer(attempt, 2).isNull());
    QVERIFY(m_attempt->BlankPending(1));

    QVERIFY(m_folder->exec(QStringLiteral("drop trigger refuse_time")));
    QVERIFY(m_attempt->StoreAnswers());
    QCOMPARE(blankAnswer(attempt, 2).toString(), QStringLiteral("two"));
    QVERIFY(!m_attempt->HasPending());
}

ORAVIK_TEST_MAIN(tst_written_attempt)

#include "tst_written_attempt.moc"
