// The two query helpers on a bank file: OpenQuery leaves the query open on the
// first row of its new statement, ExecQuery leaves it closed (also one that was
// open), and errors leave the helpers with what ran before kept.
#include "bank/pub_Function.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_main.h"

#include <QTest>

using namespace platform::db;
using testing_support::TempProgramFolder;

// Each case gets a fresh bank copy with three papers, its own connection, and two queries on that
// connection. All of these are rebuilt in init and torn down in cleanup, so no case sees rows
// written by another.
class tst_pub_Function : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openQueryReplacesAndOpensOnFirstRow();
    void openFirstRecordReadsOneAndLeavesTheQueryAsItWas();
    void execQueryClosesAnOpenQuery();
    void helpersBindTheirValues();
    void errorsLeaveTheHelper_data();
    void errorsLeaveTheHelper();

private:
    // Owns the temporary bank copy. It is reset last in cleanup, after the queries and the
    // connection that use its file.
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<Connection> conn;
    std::unique_ptr<Query> qryRead;
    std::unique_ptr<Query> qryExec;
    // Runs a statement that yields one value through qryRead and returns its first column as an
    // int. It reopens qryRead, so any result the case left in it is replaced.
    int count(const QString &sql)
    {
        OpenQuery(qryRead.get(), sql);
        return int(qryRead->field(0).asInteger());
    }
};

void tst_pub_Function::init()
{
    // The folder is never applied to the program's globals, so the connection built below names
    // the bank file directly.
    folder = std::make_unique<TempProgramFolder>(QString());
    QVERIFY(folder->isValid());
    // Leaves two papers of type '01' (A1, A2) and one of type '02' (B1). The counts checked later
    // (2, 1, 3) come from these rows.
    QVERIFY(folder->exec(QStringLiteral(
        "delete from tbl_ExamQuestion; delete from tbl_ExamMain; delete from tbl_ExamInfo;"
        "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('A1','甲','01'),('A2','乙','01'),('B1','丙','02');")));
    conn = std::make_unique<Connection>();
    conn->setConnectionString(QStringLiteral("Data Source=") + folder->bankFile());
    qryRead = std::make_unique<Query>();
    qryRead->setConnection(conn.get());
    qryExec = std::make_unique<Query>();
    qryExec->setConnection(conn.get());
}

void tst_pub_Function::cleanup()
{
    // The queries go before the connection they point at, and the connection goes before the
    // folder whose file it holds.
    qryRead.reset();
    qryExec.reset();
    conn.reset();
    folder.reset();
}

void tst_pub_Function::openQueryReplacesAndOpensOnFirstRow()
{
    // Type '01' in descending code order gives A2 then A1, so two records.
    OpenQuery(qryRead.get(), QStringLiteral("select * from tbl_ExamInfo where Exam_Type='01' order by Exam_ID Desc"));
    QVERIFY(qryRead->active());
    QCOMPARE(qryRead->recordCount(), 2);
    // Leaves the cursor on the last row, so the next call has to be seen to start again from row
    // 1.
    qryRead->last();
    // On an open query: the new statement's result, from its first row.
    OpenQuery(qryRead.get(), QStringLiteral("select * from tbl_ExamInfo where Exam_Type='02'"));
    QCOMPARE(qryRead->sql(), QStringLiteral("select * from tbl_ExamInfo where Exam_Type='02'"));
    QCOMPARE(qryRead->recordCount(), 1);
    // Record numbers count from 1, so 1 is the first row of the new result.
    QCOMPARE(qryRead->recNo(), 1);
    QVERIFY(!qryRead->eof());
    QCOMPARE(qryRead->field(0).asString(), QStringLiteral("B1"));
}

// The latest of many: the first record only; the query's next statements, and
// those after a failing one, read all their records again.
void tst_pub_Function::openFirstRecordReadsOneAndLeavesTheQueryAsItWas()
{
    const QString written = QStringLiteral("select * from tbl_ExamInfo where Exam_Type='01' order by Exam_ID Desc");
    // The descending order puts A2 first, so the single record read is A2, not A1.
    OpenFirstRecord(qryRead.get(), written);
    QCOMPARE(qryRead->sql(), written);
    QCOMPARE(qryRead->recordCount(), 1);
    QCOMPARE(qryRead->field(0).asString(), QStringLiteral("A2"));
    // The same text through OpenQuery reads both rows again, so the one-record limit did not stay
    // on the query.
    OpenQuery(qryRead.get(), written);
    QCOMPARE(qryRead->recordCount(), 2);

    // A failing OpenFirstRecord throws platform::Error. The full read after it shows that the
    // limit is not left behind by the failure either.
    QVERIFY_THROWS_EXCEPTION(platform::Error, OpenFirstRecord(qryRead.get(), QStringLiteral("select * from tbl_Nothing")));
    OpenQuery(qryRead.get(), written);
    QCOMPARE(qryRead->recordCount(), 2);
}

void tst_pub_Function::execQueryClosesAnOpenQuery()
{
    OpenQuery(qryRead.get(), QStringLiteral("select * from tbl_ExamInfo"));
    QVERIFY(qryRead->active());
    // The choice answer is stored through the reading query.
    ExecQuery(qryRead.get(), QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime) "
                                            "values('A1','01','01','2026-02-03 10:11:12')"));
    // ExecQuery closes even a query that was open for reading. rowsAffected reports the one
    // inserted row.
    QVERIFY(!qryRead->active());
    QCOMPARE(qryRead->rowsAffected(), 1);
    // A later reader of that query must open it again.
    try {
        // Reading a field of a closed query must throw platform::Error, which the catch swallows.
        // Reaching QFAIL means it returned a field instead.
        qryRead->fieldByName(QStringLiteral("Exam_ID"));
        QFAIL("a closed query gave a field");
    } catch (const platform::Error &) {
    }
    // The statement writes Minute_left, and the read below asks for Minute_Left and finds 12, so
    // column names match whatever their case.
    ExecQuery(qryExec.get(), QStringLiteral("Update tbl_ExamMain set Minute_left=12,Second_Left=5 where Exam_Code='A1'"));
    QVERIFY(!qryExec->active());
    OpenQuery(qryRead.get(), QStringLiteral("select * from tbl_ExamMain"));
    QCOMPARE(qryRead->fieldByName(QStringLiteral("Minute_Left")).asInteger(), 12);
    // The start time reads back as exactly the text that was inserted.
    QCOMPARE(qryRead->fieldByName(QStringLiteral("Exam_StartTime")).asString(), QStringLiteral("2026-02-03 10:11:12"));
}

void tst_pub_Function::helpersBindTheirValues()
{
    // The quotes would change the statement if this text were spliced in. Bound as a value, it is
    // stored and matched as plain text.
    const QString hostile = QStringLiteral("A1' or '1'='1");
    ExecQuery(qryExec.get(), QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_StartTime) values(?,'01',?)"),
              {hostile, QStringLiteral("2026-02-03 10:11:12")});
    // The table was emptied in init, so the first insert gets key 1. values() still holds the two
    // bound values.
    QCOMPARE(qryExec->lastInsertId(), qint64(1));
    QCOMPARE(qryExec->values().size(), 2);
    OpenQuery(qryRead.get(), QStringLiteral("select Exam_ID,Exam_Code from tbl_ExamMain where Exam_Code=?"), {hostile});
    QCOMPARE(qryRead->recordCount(), 1);
    QCOMPARE(qryRead->field(1).asString(), hostile);
    // A later statement without values runs without the earlier ones.
    OpenQuery(qryRead.get(), QStringLiteral("select * from tbl_ExamInfo"));
    // All three papers from init come back, so this statement ran with no leftover bound value.
    QCOMPARE(qryRead->recordCount(), 3);
    ExecQuery(qryExec.get(), QStringLiteral("update tbl_ExamMain set Exam_Score=? where Exam_Code=?"), {1, QStringLiteral("A1")});
    // The stored Exam_Code is the whole quoted text, not 'A1', so no row matches and none is
    // updated.
    QCOMPARE(qryExec->rowsAffected(), 0);
}

void tst_pub_Function::errorsLeaveTheHelper_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("sql");
    QTest::newRow("open, malformed") << true << "select from where";
    QTest::newRow("open, missing table") << true << "select * from tbl_Missing";
    QTest::newRow("exec, malformed") << false << "insert into tbl_ExamMain values(";
    // The apostrophe in it's ends the string early, which makes the statement malformed.
    QTest::newRow("exec, quote in spliced text") << false << "update tbl_ExamInfo set Exam_Name='it's' where Exam_ID='A1'";
}

void tst_pub_Function::errorsLeaveTheHelper()
{
    QFETCH(bool, open);
    QFETCH(QString, sql);
    // One attempt row is written before the failure. The count below expects it to still be there.
    ExecQuery(qryExec.get(), QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type) values('A1','01')"));
    Query *q = open ? qryRead.get() : qryExec.get();
    // Opening q first means the check after the failure shows that the error closed a query that
    // had been open.
    OpenQuery(q, QStringLiteral("select * from tbl_ExamInfo"));
    QString message;
    try {
        open ? OpenQuery(q, sql) : ExecQuery(q, sql);
    } catch (const platform::Error &e) {
        message = e.message();
    }
    // The error message has to carry the failing statement's text.
    QVERIFY2(message.contains(sql), qPrintable(message));
    QVERIFY(!q->active());
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamMain")), 1); // the earlier statement stays
    // A1's paper keeps its name, so the failed update changed nothing.
    QCOMPARE(count(QStringLiteral("select count(*) from tbl_ExamInfo where Exam_Name='甲'")), 1);
}

ORAVIK_TEST_MAIN(tst_pub_Function)

#include "tst_pub_Function.moc"
