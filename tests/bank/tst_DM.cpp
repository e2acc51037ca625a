// The data module: its components, the bank it opens (the program folder's,
// shared with the other program), a start without the bank (one error box, a
// usable module, every later use trying again), and the filtered question
// tables; each program's module holds what its profile asks for.
#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "operation/opexam_profile.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "tests/support/program_folder.h"
#include "tests/support/raised.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/penexam_profile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(DataModuleProfile)

using namespace platform::db;
using testing_support::raised;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

class tst_DM : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startWithoutBankShowsOneErrorAndRetries();
    void opensTheProgramFoldersBankSharedWithTheOtherProgram();
    void bankPathOfProgramFolder_data();
    void bankPathOfProgramFolder();
    void components_data();
    void components();
    void questionTablesFilteredInQuestionOrder();
    void newRowsLeaveUnwrittenColumnsNull();
    void destructionClearsTheInstance();

private:
    std::unique_ptr<ScriptedMessages> m_boxes; // the module finds no bank beside the test program
};

void tst_DM::initTestCase()
{
    if (QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Question.mdb")))
        QSKIP("a question bank lies beside the test program");
}

// Each case makes its own module, from a program that has set nothing yet.
void tst_DM::init()
{
    QVERIFY(!DM_Exam);
    gAppPath.clear();
    gPicturePath.clear();
    platform::setApplicationTitle(QString());
    m_boxes = std::make_unique<ScriptedMessages>();
}

void tst_DM::cleanup()
{
    delete DM_Exam;
    QVERIFY(!DM_Exam);
    m_boxes.reset();
}

void tst_DM::startWithoutBankShowsOneErrorAndRetries()
{
    ScriptedMessages &boxes = *m_boxes;
    TDM_Exam *dm = new TDM_Exam(PenexamProfile().dataModule);
    QCOMPARE(DM_Exam, dm); // the module stays, ready for later uses
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].caption, QStringLiteral("Oravik"));
    // The box names the file in the programs' own form of path, one form throughout.
    const QString expectedFile =
        platform::windowsPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Question.mdb"));
    QVERIFY2(boxes.shown()[0].text.contains(expectedFile), qPrintable(boxes.shown()[0].text));
    QCOMPARE(boxes.shown()[0].icon, platform::MsgIcon::Error);
    QVERIFY(!dm->conn->connected());
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Question.mdb")));

    // Later uses try again: a folder whose bank is still missing fails the same way
    // and creates nothing; once the file is there the same module works.
    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    const QString bank = folder.bankFile();
    const QString kept = bank + QStringLiteral(".kept");
    QVERIFY(QFile::rename(bank, kept));
    folder.apply();
    for (int use = 0; use < 2; ++use) {
        const QString message = raised([&] { OpenQuery(dm->qryRead, QStringLiteral("select * from tbl_ExamInfo")); });
        QVERIFY2(message.contains(platform::windowsPath(bank)), qPrintable(message));
        QVERIFY(!QFile::exists(bank));
    }
    QVERIFY(!platform::guard([&] { ExecQuery(dm->qryExec, QStringLiteral("delete from tbl_ExamMain")); }));
    QCOMPARE(boxes.shown().size(), 2);

    QVERIFY(QFile::rename(kept, bank));
    OpenQuery(dm->qryRead, QStringLiteral("select count(*) from tbl_ExamInfo"));
    QVERIFY(dm->conn->connected());
    QVERIFY(dm->qryRead->active());
}

// The module opens the bank in the folder its creation found for the program,
// and shares it: while it has the bank open, the other program reads and
// writes it too, each seeing the other's attempts. No login is asked for.
void tst_DM::opensTheProgramFoldersBankSharedWithTheOtherProgram()
{
    TDM_Exam *dm = new TDM_Exam(PenexamProfile().dataModule);
    QCOMPARE(gAppPath, QCoreApplication::applicationDirPath()); // no bank there: one box

    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.exec(QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('DM1','这一份','02')")));
    folder.apply();
    m_boxes->clear();
    OpenQuery(dm->qryRead, QStringLiteral("select Exam_Name from tbl_ExamInfo where Exam_ID='DM1'"));
    QCOMPARE(dm->qryRead->field(0).asString(), QStringLiteral("这一份"));
    QVERIFY(dm->conn->connected());

    // The other program, with the module's bank open all the while.
    Connection other;
    other.setConnectionString(BankConnectionString(gAppPath));
    Query otherQuery;
    otherQuery.setConnection(&other);
    otherQuery.setSql(QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('DM1','02','01')"));
    otherQuery.execSql();
    ExecQuery(dm->qryExec, QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('DM1','01','01')"));
    OpenQuery(dm->qryRead, QStringLiteral("select group_concat(Exam_Type) from (select Exam_Type from tbl_ExamMain "
                                          "where Exam_Code='DM1' order by Exam_ID)"));
    QCOMPARE(dm->qryRead->field(0).asString(), QStringLiteral("02,01"));
    otherQuery.setSql(QStringLiteral("select count(*) from tbl_ExamMain where Exam_Code='DM1'"));
    otherQuery.open();
    QCOMPARE(otherQuery.field(0).asInteger(), 2);
    QVERIFY(m_boxes->shown().isEmpty());
}

void tst_DM::bankPathOfProgramFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("program folder") << "/opt/oravik" << "/opt/oravik/Question.mdb";
    QTest::newRow("program in the root") << "" << "/Question.mdb";
    QTest::newRow("root of drive C") << "C:" << platform::driveC() + "/Question.mdb";
    QTest::newRow("folder on drive C") << "c:\\Exam" << platform::driveC() + "/Exam/Question.mdb";
}

void tst_DM::bankPathOfProgramFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    Connection conn;
    conn.setConnectionString(BankConnectionString(folder));
    QCOMPARE(conn.property(QStringLiteral("Data Source")), folder + QStringLiteral("\\Question.mdb"));
    QCOMPARE(conn.databaseFile(), file);
}

void tst_DM::components_data()
{
    QTest::addColumn<DataModuleProfile>("profile");
    QTest::addColumn<bool>("blankRowsQuery");
    QTest::newRow("penexam") << PenexamProfile().dataModule << true;
    QTest::newRow("opexam") << OpexamProfile().dataModule << false;
}

void tst_DM::components()
{
    QFETCH(DataModuleProfile, profile);
    QFETCH(bool, blankRowsQuery);
    TDM_Exam *dm = new TDM_Exam(profile);
    for (Query *q : {dm->qryRead, dm->qryExec})
        QCOMPARE(q->connection(), dm->conn);
    QCOMPARE(dm->dsRead->dataSet(), dm->qryRead);
    QCOMPARE(dm->qryRead->objectName(), QStringLiteral("qryRead"));
    QCOMPARE(dm->tbl_choice->objectName(), QStringLiteral("tbl_choice"));
    if (blankRowsQuery) {
        QVERIFY(dm->qry_question);
        QCOMPARE(dm->qry_question->connection(), dm->conn);
        QCOMPARE(dm->findChild<Query *>(QStringLiteral("qry_question")), dm->qry_question);
    } else {
        QVERIFY(!dm->qry_question);
        QVERIFY(!dm->findChild<Query *>(QStringLiteral("qry_question")));
    }
    struct Expected {
        Table *table;
        const char *name;
        QStringList fields;
    };
    const Expected tables[] = {
        {dm->tbl_choice, "tbl_Choice",
         {"Rec_ID", "Rec_ExamID", "Rec_QNo", "Rec_Title", "Answer_A", "Answer_B", "Answer_C", "Answer_D",
          "Rec_Answer", "Rec_Analy"}},
        {dm->tbl_blank, "tbl_Blank", {"Rec_ID", "Rec_ExamID", "Rec_QNo", "Rec_Title", "Rec_Answer", "Rec_Analy"}},
    };
    for (const Expected &e : tables) {
        QCOMPARE(e.table->connection(), dm->conn);
        QCOMPARE(e.table->tableName(), QLatin1String(e.name));
        QVERIFY(e.table->filtered());
        QCOMPARE(e.table->indexFieldNames(), QStringLiteral("Rec_QNo"));
        QCOMPARE(e.table->declaredFields(), e.fields);
        QVERIFY(!e.table->active());
    }
}

void tst_DM::questionTablesFilteredInQuestionOrder()
{
    TDM_Exam *dm = new TDM_Exam(PenexamProfile().dataModule);
    TempProgramFolder folder(QStringLiteral("/nonexistent/none.mdb"));
    QVERIFY(!folder.isValid()); // a given file that is missing makes no folder
    TempProgramFolder bank;
    QVERIFY(bank.isValid());
    QVERIFY(bank.exec(QStringLiteral(
        "delete from tbl_Choice; delete from tbl_Blank;"
        "insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values"
        "('T1',10,'q10','D'),('T1',2,'q2','B'),('T2',1,'x','C'),('t1',1,'q1','A');"
        "insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values('T1',2,'b2','y'),('T1',1,'b1','x#z');")));
    bank.apply();
    QCOMPARE(gAppPath, bank.path());

    dm->tbl_choice->close();
    dm->tbl_choice->setFilter(QStringLiteral("Rec_ExamID='T1'"));
    dm->tbl_choice->open();
    dm->tbl_choice->first();
    dm->tbl_blank->setFilter(QStringLiteral("Rec_ExamID='T1'"));
    dm->tbl_blank->open();
    QCOMPARE(dm->tbl_choice->fieldCount(), 10);
    QCOMPARE(dm->tbl_blank->fieldCount(), 6);
    QStringList titles;
    for (Table *t : {dm->tbl_choice, dm->tbl_blank})
        for (t->first(); !t->eof(); t->next())
            titles << t->fieldByName(QStringLiteral("Rec_Title")).asString();
    // Numbers order as numbers (10 after 2); paper codes match ignoring case.
    QCOMPARE(titles, QStringList({"q1", "q2", "q10", "b1", "b2"}));
}

void tst_DM::newRowsLeaveUnwrittenColumnsNull()
{
    TDM_Exam *dm = new TDM_Exam(PenexamProfile().dataModule);
    TempProgramFolder bank;
    QVERIFY(bank.isValid());
    bank.apply();

    // An attempt of each program, inserted and read back as the programs do: the
    // new key is the largest, and whatever the insert left out stays Null (the
    // hand-in flag reads as not handed in), so a resume reads no time left.
    const struct {
        const char *code, *type, *execise;
    } attempts[] = {{"BS01", "01", "02"}, {"SJ1", "02", "01"}};
    int previous = 0;
    for (const auto &a : attempts) {
        ExecQuery(dm->qryExec, QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime) "
                                              "values('%1','%2','%3','2026-12-12 14:30:00')")
                                   .arg(QLatin1String(a.code), QLatin1String(a.type), QLatin1String(a.execise)));
        OpenQuery(dm->qryRead, QStringLiteral("select max(Exam_ID) As Exam_ID from tbl_ExamMain"));
        const int id = int(dm->qryRead->field(0).asInteger());
        QVERIFY(id > previous);
        previous = id;
        OpenQuery(dm->qryRead, QStringLiteral("select * from tbl_ExamMain Where Exam_ID=%1").arg(id));
        QCOMPARE(dm->qryRead->field(1).asString(), QLatin1String(a.code));
        QCOMPARE(dm->qryRead->fieldByName(QStringLiteral("Exam_Type")).asString(), QLatin1String(a.type));
        QCOMPARE(dm->qryRead->fieldByName(QStringLiteral("Exam_Execise")).asString(), QLatin1String(a.execise));
        for (const char *column : {"Exam_EndTime", "Exam_Score", "Minute_Left", "Second_Left"})
            QVERIFY2(dm->qryRead->fieldByName(QLatin1String(column)).isNull(), column);
        QVERIFY(!dm->qryRead->fieldByName(QStringLiteral("Exam_HandOFF")).asBoolean());
    }

    // A choice row has no blank index, a blank row no standard answer until its
    // row edit; neither has an answer or a verdict before the candidate acts.
    ExecQuery(dm->qryExec, QStringLiteral("insert into tbl_ExamQuestion(Exam_ID,Exam_Qtype,Exam_qTable,Exam_tblID,Exam_qNo,"
                                          "Exam_qStdAnswer) values(%1,'01','tbl_Choice',5,1,'C')").arg(previous));
    ExecQuery(dm->qryExec, QStringLiteral("insert into tbl_ExamQuestion(Exam_ID,Exam_Qtype,Exam_qTable,Exam_tblID,Exam_qNo,"
                                          "Exam_blIndex) values(%1,'02','tbl_Blank',9,1,1)").arg(previous));
    OpenQuery(dm->qryRead, QStringLiteral("select * from tbl_ExamQuestion where Exam_ID=%1 order by Exam_Qtype").arg(previous));
    QCOMPARE(dm->qryRead->recordCount(), 2);
    QVERIFY(dm->qryRead->fieldByName(QStringLiteral("Exam_blIndex")).isNull());
    QVERIFY(dm->qryRead->fieldByName(QStringLiteral("Exam_userAnswer")).isNull());
    QVERIFY(!dm->qryRead->fieldByName(QStringLiteral("Exam_qCorrect")).asBoolean());
    dm->qryRead->next();
    QVERIFY(dm->qryRead->fieldByName(QStringLiteral("Exam_qStdAnswer")).isNull());
    QVERIFY(dm->qryRead->fieldByName(QStringLiteral("Exam_userAnswer")).isNull());
    QVERIFY(!dm->qryRead->fieldByName(QStringLiteral("Exam_qCorrect")).asBoolean());
}

void tst_DM::destructionClearsTheInstance()
{
    TDM_Exam *first = new TDM_Exam(PenexamProfile().dataModule);
    QCOMPARE(DM_Exam, first);
    delete first;
    QCOMPARE(DM_Exam, nullptr);
}

ORAVIK_TEST_MAIN(tst_DM)

#include "tst_DM.moc"
