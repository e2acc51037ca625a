// Datasets, queries, tables and data sources over a real bank file: navigation,
// field access, Null against the empty text, row edits written back to exactly
// one row, the statements the programs write, filtered tables and notifications.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "tests/support/program_folder.h"
#include "tests/support/raised.h"
#include "tests/support/test_main.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iterator>
#include <memory>
#include <sqlite3.h>

using namespace platform::db;
using testing_support::raised;
using testing_support::TempProgramFolder;

namespace {

// The rows most cases work on: two attempts, their question rows (two of them
// identical apart from their place in the table), and papers in two types.
const char *const fixture = R"(
insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('P01','第一套','01'),('P02','第二套','01'),('O01','上机一','02');
insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime) values('P01','01','01','2026-01-02 08:00:00');
insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime,Exam_HandOFF,Exam_Score) values('P02','01','02','2026-01-03 09:00:00',1,88);
insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime) values('GONE','01','01','2026-01-04 10:00:00');
insert into tbl_ExamQuestion(Exam_ID,Exam_Qtype,Exam_qTable,Exam_tblID,Exam_qNo,Exam_blIndex) values
  (1,'02','tbl_Blank',7,1,1),(1,'02','tbl_Blank',7,1,2),(1,'02','tbl_Blank',8,2,3),
  (2,'02','tbl_Blank',7,1,1),(2,'02','tbl_Blank',7,1,1);
insert into tbl_ExamQuestion(Exam_ID,Exam_Qtype,Exam_qTable,Exam_tblID,Exam_qNo,Exam_qStdAnswer,Exam_userAnswer) values
  (1,'01','tbl_Choice',1,1,'A',NULL),(1,'01','tbl_Choice',2,2,'B','');
insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer,Rec_Score) values
  ('P01',3,'三','C',2),('P02',1,'other','A',2),('P01',1,'一','A',2),('p01',2,'二','B',2.5);
insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values ('P01',2,'b2','x'),('P01',1,'b1','a@b#c');
insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File) values('O02','带附件','02',x'504B0304FF00');
)";

// Gives each case a bank file of its own inside a temporary folder, filled with the fixture rows,
// so edits in one case never reach another. ok tells whether both steps worked; navigation checks
// it before relying on the rows.
class Bank {
public:
    // Members are built in declaration order, so dir already exists when the body asks it for a
    // path. The && skips the fixture when the empty bank could not be made, and error then holds
    // the first failure.
    Bank()
    {
        file = dir.filePath(QStringLiteral("Question.mdb"));
        QString error;
        ok = TempProgramFolder::createEmptyBank(file, &error) && run(QString::fromUtf8(fixture), &error);
        if (!ok)
            qWarning() << error;
        // Only the connection string is set here; the file itself was written through run's own
        // handle, not through conn.
        conn.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file);
    }

    // A statement on a connection of its own, as another program would run it.
    bool run(const QString &sql, QString *error = nullptr) const
    {
        sqlite3 *db = nullptr;
        // Without SQLITE_OPEN_CREATE the file must already exist, which createEmptyBank ensures
        // before the fixture runs.
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        char *message = nullptr;
        // sqlite3_exec runs every statement in the text in turn and stops at the first error. That
        // is why the multi-statement fixture can go through here, while Query refuses more than
        // one statement (onlyOneStatementRuns).
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
        // The caller's text is only written on failure, so a message from an earlier step is not
        // overwritten by a later success.
        if (rc != SQLITE_OK && error)
            *error = QString::fromUtf8(message);
        // message stays null when nothing failed, and sqlite3_free accepts null, so this runs on
        // both paths.
        sqlite3_free(message);
        sqlite3_close_v2(db);
        return rc == SQLITE_OK;
    }

    // The single value a select yields, read on a connection of its own.
    QVariant scalar(const QString &sql)
    {
        Connection other;
        other.setConnectionString(conn.connectionString());
        Query q;
        q.setConnection(&other);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant(QStringLiteral("<no row>")) : q.field(0).value();
    }

    // Returns the query on the shared connection. open=false lets a case set limits, values or
    // spies first, or catch the open's error with raised. The unique_ptr lets
    // dataSourceRelaysChanges destroy a dataset mid-case.
    std::unique_ptr<Query> query(const QString &sql, bool open = true)
    {
        auto q = std::make_unique<Query>();
        q->setConnection(&conn);
        q->setSql(sql);
        if (open)
            q->open();
        return q;
    }

    // Declared first so it exists when the constructor builds file, and destroyed last, after
    // conn, so the folder and bank file go only once nothing uses them.
    QTemporaryDir dir;
    QString file;
    bool ok = false;
    Connection conn;
};


} // namespace

// Each private slot is one QtTest case. A slot ending in _data supplies the rows that the
// same-named case reads with QFETCH.
class tst_dataset : public QObject {
    Q_OBJECT
private slots:
    void navigation();
    void setRecNoClamps_data();
    void setRecNoClamps();
    void closedDatasetRefusesAccess();
    void fieldsByNameIgnoringCaseAndByPosition();
    void maxRecordsStopsTheReading_data();
    void maxRecordsStopsTheReading();
    void nullIsNotTheEmptyText();
    void valueConversions();
    void editPostChangesExactlyOneRow();
    void postKeepsQuotesAndSeparatorsUnchanged();
    void postOfNullIntoYesNoStoresNo();
    void editStateRules();
    void postFailsWhenTheRowIsGone_data();
    void postFailsWhenTheRowIsGone();
    void nonEditableResults_data();
    void nonEditableResults();
    void locate();
    void queryStatements_data();
    void queryStatements();
    void handInComparison();
    void execSqlLeavesQueryClosed();
    void statementErrorsNameTheStatement();
    void onlyOneStatementRuns();
    void boundValuesStayValues_data();
    void boundValuesStayValues();
    void valueCountMustMatch_data();
    void valueCountMustMatch();
    void insertGivesItsOwnKeyAndChangedRows();
    void filteredTableInQuestionOrder();
    void declaredFieldsShapeTheResult();
    void missingDeclaredFieldFailsToOpen();
    void dataSourceRelaysChanges();
};

// The fixture gives tbl_ExamMain three rows whose Exam_IDs follow insertion order, so ordering by
// Exam_ID yields P01, P02, GONE. recNo counts from 1.
void tst_dataset::navigation()
{
    Bank bank;
    QVERIFY(bank.ok);
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain order by Exam_ID"));
    QCOMPARE(q->recordCount(), 3);
    QCOMPARE(q->recNo(), 1);
    QVERIFY(q->bof());
    QVERIFY(!q->eof());

    QStringList codes;
    // The third next() finds no row after GONE and sets eof instead of moving.
    for (q->first(); !q->eof(); q->next())
        codes << q->fieldByName(QStringLiteral("Exam_Code")).asString();
    QCOMPARE(codes, QStringList({"P01", "P02", "GONE"}));
    QCOMPARE(q->recNo(), 3); // past the end the last row stays current
    QVERIFY(q->eof());

    // From eof, one prior() reaches row 2, not row 3 again, so eof does not count as a position of
    // its own.
    q->prior();
    QCOMPARE(q->recNo(), 2);
    QVERIFY(!q->eof());
    q->prior();
    q->prior(); // before the first: bof, the first row stays current
    QVERIFY(q->bof());
    QCOMPARE(q->recNo(), 1);
    q->last();
    QCOMPARE(q->recNo(), 3);
    QCOMPARE(q->fieldByName(QStringLiteral("Exam_Code")).asString(), QStringLiteral("GONE"));

    // No attempt has Exam_ID 99, so the result is open but has no rows.
    auto empty = bank.query(QStringLiteral("select * from tbl_ExamMain where Exam_ID=99"));
    QVERIFY(empty->isEmpty());
    QVERIFY(empty->eof());
    QVERIFY(empty->bof());
    QCOMPARE(empty->recNo(), 0);
    // Navigation on an empty result raises nothing (these calls are not wrapped in raised) and
    // recNo stays 0.
    empty->first();
    empty->next();
    empty->setRecNo(1);
    QCOMPARE(empty->recNo(), 0);
    // Fields of an empty result read as Null, as a new record would.
    QVERIFY(empty->fieldByName(QStringLiteral("Exam_Code")).isNull());
    // A Null read as an integer gives 0.
    QCOMPARE(empty->fieldByName(QStringLiteral("Exam_ID")).asInteger(), 0);
}

// Wanted positions inside 1..3 are kept; anything below becomes 1 and anything above becomes 3,
// for example 9 → 3.
void tst_dataset::setRecNoClamps_data()
{
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("expected");
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("middle") << 2 << 2;
    QTest::newRow("last") << 3 << 3;
    QTest::newRow("below") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("above") << 9 << 3;
}

void tst_dataset::setRecNoClamps()
{
    QFETCH(int, wanted);
    QFETCH(int, expected);
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain order by Exam_ID"));
    // Starting at row 1, two next() calls reach row 3 and the third sets eof, so setRecNo must
    // also clear eof.
    q->next();
    q->next();
    q->next(); // at eof
    q->setRecNo(wanted);
    QCOMPARE(q->recNo(), expected);
    QVERIFY(!q->eof());
    // Exam_IDs are 1, 2, 3 in this order, so the first column equals the record number.
    QCOMPARE(q->field(0).asInteger(), expected); // Exam_ID follows the order
}

// Opening is skipped, so every call below meets a closed dataset.
void tst_dataset::closedDatasetRefusesAccess()
{
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain"), false);
    // Counts and position read as an empty result rather than raising, while field access,
    // navigation and edit all raise.
    QCOMPARE(q->recordCount(), 0);
    QCOMPARE(q->recNo(), 0);
    QVERIFY(q->eof());
    QVERIFY(!raised([&] { q->fieldByName(QStringLiteral("Exam_ID")); }).isEmpty());
    QVERIFY(!raised([&] { q->next(); }).isEmpty());
    QVERIFY(!raised([&] { q->edit(); }).isEmpty());
    QSignalSpy closed(q.get(), &DataSet::closed);
    q->close(); // no-op when closed
    QCOMPARE(closed.count(), 0);
}

// Descending order puts Exam_ID 3, paper code GONE, first.
void tst_dataset::fieldsByNameIgnoringCaseAndByPosition()
{
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain order by Exam_ID Desc"));
    // Readers take the attempt's paper code as the second column.
    QCOMPARE(q->fieldNames().mid(0, 2), QStringList({"Exam_ID", "Exam_Code"}));
    QCOMPARE(q->field(1).asString(), QStringLiteral("GONE"));
    for (const char *spelling : {"Exam_Code", "exam_code", "EXAM_CODE", "Exam_code"})
        QCOMPARE(q->fieldByName(QLatin1String(spelling)).asString(), QStringLiteral("GONE"));
    // select * returns the table's Minute_Left column, found here spelled in lower case.
    QVERIFY(q->hasField(QStringLiteral("minute_left")));
    QCOMPARE((*q)[QStringLiteral("Exam_ID")].name(), QStringLiteral("Exam_ID"));

    // The message must name the field that was asked for.
    const QString missing = raised([&] { q->fieldByName(QStringLiteral("Exam_Nothing")); });
    QVERIFY2(missing.contains(QStringLiteral("Exam_Nothing")), qPrintable(missing));
    // Valid positions run from 0 to fieldCount()-1, so fieldCount() itself and -1 both raise.
    QVERIFY(!raised([&] { q->field(q->fieldCount()); }).isEmpty());
    QVERIFY(!raised([&] { q->field(-1); }).isEmpty());
}

// The most records an open reads: the first ones in the statement's order;
// 0 reads them all, and the limit leaves the next open alone once reset.
void tst_dataset::maxRecordsStopsTheReading_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("codes");
    // Descending Exam_ID gives GONE (3), P02 (2), P01 (1); a limit keeps the head of that list.
    QTest::newRow("all") << 0 << QStringList{"GONE", "P02", "P01"};
    QTest::newRow("the latest") << 1 << QStringList{"GONE"};
    QTest::newRow("two") << 2 << QStringList{"GONE", "P02"};
    QTest::newRow("more than there are") << 9 << QStringList{"GONE", "P02", "P01"};
}

void tst_dataset::maxRecordsStopsTheReading()
{
    QFETCH(int, max);
    QFETCH(QStringList, codes);
    Bank bank;
    // Left closed so the limit is in place before the rows are read.
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain where Exam_Type='01' order by Exam_ID Desc"), false);
    q->setMaxRecords(max);
    q->open();
    QStringList read;
    for (q->first(); !q->eof(); q->next())
        read << q->fieldByName(QStringLiteral("Exam_Code")).asString();
    QCOMPARE(read, codes);
    QCOMPARE(q->recordCount(), codes.size());
    // The limit applies when an open reads, so the close and open are needed for 0 to give all
    // three rows again.
    q->setMaxRecords(0);
    q->close();
    q->open();
    QCOMPARE(q->recordCount(), 3);
}

void tst_dataset::nullIsNotTheEmptyText()
{
    Bank bank;
    // Only the two choice rows of attempt 1 have type '01': question 1 with a Null answer,
    // question 2 with the empty text.
    auto q = bank.query(QStringLiteral(
        "select Exam_qNo,Exam_userAnswer,Exam_blIndex from tbl_ExamQuestion where Exam_Qtype='01' order by Exam_qNo"));
    QCOMPARE(q->recordCount(), 2);
    // Looked up with different case, and kept as a handle across the next() below.
    Field answer = q->fieldByName(QStringLiteral("Exam_UserAnswer"));
    QVERIFY(answer.isNull());
    QVERIFY(!answer.value().isValid());
    // Through asString the Null and the empty text look the same; only isNull and
    // value().isValid() tell them apart.
    QCOMPARE(answer.asString(), QString());
    // Choice rows have no Exam_blIndex, and that Null reads as 0.
    QCOMPARE(q->fieldByName(QStringLiteral("Exam_blIndex")).asInteger(), 0);
    q->next();
    QVERIFY(!answer.isNull()); // a field follows the current record
    QVERIFY(answer.value().isValid());
    QCOMPARE(answer.asString(), QString());
}

void tst_dataset::valueConversions()
{
    Bank bank;
    // Only the lower-case 'p01' row has question 2, whose score is 2.5. The constant columns test
    // conversion from text and numbers.
    auto q = bank.query(QStringLiteral(
        "select Rec_QNo, Rec_Score, Rec_Title, '12' as t, 'x1' as bad, 1 as yes, 0 as no, 'True' as tt "
        "from tbl_Choice where Rec_ExamID='p01' and Rec_QNo=2"));
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->field(0).asInteger(), 2);
    QCOMPARE(q->field(1).asString(), QStringLiteral("2.5"));
    // 2.5 read as an integer gives 3, so the value is rounded, not cut off.
    QCOMPARE(q->field(1).asInteger(), 3);
    QCOMPARE(q->field(2).asString(), QStringLiteral("二"));
    // Text read as bytes gives its UTF-8 encoding.
    QCOMPARE(q->field(2).asBytes(), QStringLiteral("二").toUtf8());
    QCOMPARE(q->field(3).asInteger(), 12);
    // Text that is not a number raises instead of turning into 0.
    QVERIFY(!raised([&] { q->field(4).asInteger(); }).isEmpty());
    QVERIFY(q->field(5).asBoolean());
    QVERIFY(!q->field(6).asBoolean());
    // The text 'True' reads as true, like the number 1.
    QVERIFY(q->field(7).asBoolean());

    // The fixture sets Exam_File only on paper O02 and never sets Exam_AnswerFile, so the second
    // column is Null.
    auto blob = bank.query(QStringLiteral("select Exam_File, Exam_AnswerFile from tbl_ExamInfo where Exam_ID='O02'"));
    QCOMPARE(blob->field(0).asBytes(), QByteArray::fromHex("504B0304FF00"));
    QVERIFY(blob->field(1).isNull());
    // A Null read as bytes gives an empty array.
    QCOMPARE(blob->field(1).asBytes(), QByteArray());
}

// None of the columns selected here tells the two rows of attempt 2 apart, so a write matched on
// their values alone would change both; the counts below require that only the second row changes.
void tst_dataset::editPostChangesExactlyOneRow()
{
    Bank bank;
    // Attempt 2 holds two blank rows that are identical in every column.
    auto q = bank.query(QStringLiteral(
        "select Exam_ID,Exam_blIndex,Exam_qStdAnswer,Exam_userAnswer from tbl_ExamQuestion "
        "where Exam_ID=2 and Exam_qtable='tbl_Blank'"));
    QCOMPARE(q->recordCount(), 2);
    q->setRecNo(2);
    q->edit();
    q->fieldByName(QStringLiteral("Exam_UserAnswer")).setAsString(QStringLiteral("second"));
    q->post();
    QVERIFY(!q->editing());
    QCOMPARE(q->fieldByName(QStringLiteral("Exam_userAnswer")).asString(), QStringLiteral("second"));
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_userAnswer='second'")).toInt(), 1);
    // 2 = the fixture's empty-text answer (attempt 1, choice question 2) + the one just posted.
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_userAnswer is not null")).toInt(), 2);
    // Only the edited column was written: the other row of the pair is untouched.
    QCOMPARE(bank.scalar(QStringLiteral(
                 "select count(*) from tbl_ExamQuestion where Exam_ID=2 and Exam_userAnswer is null")).toInt(), 1);

    // Through a table as well, and the written row is the current one of the filter.
    Table t;
    t.setConnection(&bank.conn);
    t.setTableName(QStringLiteral("tbl_ExamMain"));
    // Every attempt has type '01', so the filter keeps all three. Ordered by Exam_ID, record 3 is
    // attempt 3.
    t.setFilter(QStringLiteral("Exam_Type='01'"));
    t.setFiltered(true);
    t.setIndexFieldNames(QStringLiteral("Exam_ID"));
    t.open();
    t.setRecNo(3);
    t.edit();
    t.fieldByName(QStringLiteral("Minute_Left")).setValue(17);
    t.post();
    // ifnull shows untouched rows as '-', so only the third attempt got the 17.
    QCOMPARE(bank.scalar(QStringLiteral("select group_concat(ifnull(Minute_Left,'-')) from tbl_ExamMain")).toString(),
             QStringLiteral("-,-,17"));
}

void tst_dataset::postKeepsQuotesAndSeparatorsUnchanged()
{
    Bank bank;
    // Holds quotes, both separators used in answers, statement punctuation and non-Latin text; any
    // of these would break or change a statement if spliced into its text.
    const QString text = QStringLiteral("it's \"a\" @ b@c # ' or 1=1; -- 中文");
    auto q = bank.query(QStringLiteral(
        "select Exam_ID,Exam_blIndex,Exam_qStdAnswer,Exam_userAnswer from tbl_ExamQuestion "
        "where Exam_ID=1 and Exam_qtable='tbl_Blank'"));
    // Picks the blank of attempt 1 with Exam_blIndex 2.
    QVERIFY(q->locate(QStringLiteral("Exam_ID;Exam_blIndex"), {1, 2}));
    q->edit();
    q->fieldByName(QStringLiteral("Exam_qStdAnswer")).setAsString(text);
    q->fieldByName(QStringLiteral("Exam_userAnswer")).setAsString(QString()); // removed again: empty text
    q->post();
    QCOMPARE(bank.scalar(QStringLiteral("select Exam_qStdAnswer from tbl_ExamQuestion where Exam_ID=1 and Exam_blIndex=2")).toString(),
             text);
    // typeof confirms the empty text was stored as text and not as Null.
    QCOMPARE(bank.scalar(QStringLiteral("select typeof(Exam_userAnswer) from tbl_ExamQuestion where Exam_ID=1 and Exam_blIndex=2")).toString(),
             QStringLiteral("text"));
    // 3 = the standard answers 'A' and 'B' on the choice rows + this row.
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_qStdAnswer is not null")).toInt(), 3);
}

void tst_dataset::postOfNullIntoYesNoStoresNo()
{
    Bank bank;
    // Attempt 2 starts handed in, with score 88.
    auto q = bank.query(QStringLiteral("select Exam_ID,Exam_HandOFF,Exam_Score from tbl_ExamMain where Exam_ID=2"));
    QVERIFY(q->fieldByName(QStringLiteral("Exam_HandOFF")).asBoolean());
    q->edit();
    q->fieldByName(QStringLiteral("Exam_HandOFF")).setValue(QVariant());
    q->fieldByName(QStringLiteral("Exam_Score")).setValue(QVariant());
    q->post();
    // The record shows what the file now holds.
    QVERIFY(!q->fieldByName(QStringLiteral("Exam_HandOFF")).isNull());
    QVERIFY(!q->fieldByName(QStringLiteral("Exam_HandOFF")).asBoolean());
    QVERIFY(q->fieldByName(QStringLiteral("Exam_Score")).isNull());
    // The file holds 0 in the yes/no column, while the score column keeps the Null.
    QCOMPARE(bank.scalar(QStringLiteral("select Exam_HandOFF from tbl_ExamMain where Exam_ID=2")).toInt(), 0);
}

void tst_dataset::editStateRules()
{
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain order by Exam_ID"));
    // Taken before edit() and used throughout, so the handle has to follow the dataset's edit
    // state.
    Field score = q->fieldByName(QStringLiteral("Exam_Score"));
    QVERIFY(!raised([&] { score.setValue(5); }).isEmpty()); // not editing

    q->edit();
    score.setValue(5);
    QCOMPARE(score.asInteger(), 5); // the edit buffer shows while editing
    // Attempt 1's score is Null in the fixture, so seeing Null after coming back shows the
    // buffered 5 was dropped.
    q->next();                      // moving cancels
    QVERIFY(!q->editing());
    q->first();
    QVERIFY(score.isNull());

    q->edit();
    score.setValue(6);
    // cancel drops the buffered 6 and the field shows the stored Null again.
    q->cancel();
    QVERIFY(score.isNull());
    q->edit();
    score.setValue(7);
    q->close(); // closing cancels
    q->open();
    QVERIFY(q->fieldByName(QStringLiteral("Exam_Score")).isNull());
    QVERIFY(bank.scalar(QStringLiteral("select Exam_Score from tbl_ExamMain where Exam_ID=1")).isNull());

    q->post(); // not editing: nothing happens

    // Nothing matches, so there is no row to edit and edit() raises.
    auto none = bank.query(QStringLiteral("select * from tbl_ExamMain where Exam_ID=42"));
    QVERIFY(!raised([&] { none->edit(); }).isEmpty());
}

void tst_dataset::postFailsWhenTheRowIsGone_data()
{
    QTest::addColumn<QString>("meanwhile"); // what another program does after the read
    QTest::addColumn<QString>("after");     // Exam_ID 3's score afterwards, "-" for no row
    QTest::newRow("deleted") << "delete from tbl_ExamMain where Exam_ID=3" << "-";
    QTest::newRow("changed") << "update tbl_ExamMain set Exam_Score=50 where Exam_ID=3" << "50";
}

// The rows are read before the other program acts, so the dataset still holds attempt 3 as it was.
void tst_dataset::postFailsWhenTheRowIsGone()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, after);
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain where Exam_ID=3"));
    QVERIFY(bank.run(meanwhile));
    q->edit();
    q->fieldByName(QStringLiteral("Exam_Score")).setValue(1);
    // The post must raise in both rows of data: the row is gone, or its score changed from Null to
    // 50 since the read. In the second case the other program's 50 stays.
    const QString message = raised([&] { q->post(); });
    QVERIFY2(!message.isEmpty(), "a post that writes no row must not pass as done");
    QCOMPARE(bank.scalar(QStringLiteral("select ifnull(max(Exam_Score),'-') from tbl_ExamMain where Exam_ID=3")).toString(),
             after);
    // No row anywhere took the posted score 1.
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamMain where Exam_Score=1")).toInt(), 0);
}

// Each result is not made of plain table columns that map one-to-one to table rows: an aggregate,
// two tables, merged rows, or a computed column.
void tst_dataset::nonEditableResults_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("aggregate") << "select max(Exam_ID) As Exam_ID from tbl_ExamMain";
    QTest::newRow("join") << "select tbl_exammain.Exam_ID,tbl_examInfo.Exam_Name from tbl_exammain,tbl_ExamInfo "
                             "where tbl_exammain.Exam_Code=tbl_ExamInfo.Exam_ID";
    QTest::newRow("distinct") << "select distinct Exam_Type from tbl_ExamMain";
    QTest::newRow("group by") << "select Exam_Type from tbl_ExamMain where Exam_ID>0 group by Exam_Type";
    QTest::newRow("expression") << "select Exam_ID+1 from tbl_ExamMain";
}

void tst_dataset::nonEditableResults()
{
    QFETCH(QString, sql);
    Bank bank;
    auto q = bank.query(sql);
    // The result has rows, so edit() is refused because of its shape and not because it is empty.
    QVERIFY(!q->isEmpty());
    QVERIFY(!q->canModify());
    QVERIFY(!raised([&] { q->edit(); }).isEmpty());
    QVERIFY(!q->editing());
}

void tst_dataset::locate()
{
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_ExamQuestion where Exam_ID=1 order by Exam_qNo"));
    // Counts one signal for each move of the current record.
    QSignalSpy scrolled(q.get(), &DataSet::scrolled);
    // Attempt 1's blank with Exam_blIndex 3 is the one pointing at Exam_tblID 8.
    QVERIFY(q->locate(QStringLiteral("Exam_ID;Exam_blIndex"), {1, 3}));
    QCOMPARE(q->fieldByName(QStringLiteral("Exam_tblID")).asInteger(), 8);
    QCOMPARE(scrolled.count(), 1);
    const int at = q->recNo();

    QVERIFY(!q->locate(QStringLiteral("Exam_ID;Exam_blIndex"), {1, 15}));
    QCOMPARE(q->recNo(), at); // not found: the current record stays

    // The text "2" matches the integer question number 2, so values are compared across types; the
    // row found is choice question 2, answer B.
    QVERIFY(q->locate(QStringLiteral("Exam_qTable;Exam_qNo"), {QStringLiteral("tbl_Choice"), QStringLiteral("2")}));
    QCOMPARE(q->fieldByName(QStringLiteral("Exam_qStdAnswer")).asString(), QStringLiteral("B"));
    QVERIFY(!q->locate(QStringLiteral("Exam_qTable"), {QStringLiteral("TBL_BLANK")}));
    // With the third argument true, 'TBL_BLANK' matches 'tbl_Blank' despite the case.
    QVERIFY(q->locate(QStringLiteral("Exam_qTable"), {QStringLiteral("TBL_BLANK")}, true));
    QVERIFY(q->locate(QStringLiteral("Exam_UserAnswer"), {QVariant()})); // Null finds Null
    QVERIFY(q->fieldByName(QStringLiteral("Exam_userAnswer")).isNull());
    // Two field names with one value raise instead of matching on part of the key.
    QVERIFY(!raised([&] { q->locate(QStringLiteral("Exam_ID;Exam_blIndex"), {1}); }).isEmpty());
}

// Statements the programs send, each with the expected row count and the leading columns of its
// first row.
void tst_dataset::queryStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("firstColumns"); // the first row, columns joined by "|"
    QTest::addColumn<int>("count");
    QTest::newRow("new attempt key") << "select max(Exam_ID) As Exam_ID from tbl_ExamMain" << "3" << 1;
    QTest::newRow("latest written attempt") << "select * from tbl_ExamMain where Exam_Type='01' order by Exam_ID Desc"
                                            << "3|GONE" << 3;
    QTest::newRow("papers of a type") << "select * from tbl_ExamInfo where Exam_Type='02'" << "O01|上机一" << 2;
    QTest::newRow("questions in order")
        << "select Rec_ID,Rec_QNo,Rec_Answer,Rec_Score from tbl_Choice where Rec_ExamID='P01' order by Rec_QNo"
        << "3|1" << 3;
    QTest::newRow("wrong items only")
        << "select * from tbl_ExamQuestion where Exam_ID=1 and Exam_qType='01' and Exam_qCorrect=False order by Exam_qNO"
        << "1|01" << 2;
    // True matches attempt 2's stored 1; no other attempt is handed in.
    QTest::newRow("handed in") << "select Exam_ID,Exam_Code from tbl_ExamMain where Exam_HandOFF=True" << "2|P02" << 1;
    // Attempt 3 (GONE) has no paper in tbl_ExamInfo, so the join keeps only two of the three.
    QTest::newRow("practice log")
        << "select tbl_exammain.Exam_ID,tbl_exammain.Exam_Code,tbl_exammain.Exam_Execise,tbl_exammain.Exam_StartTime,"
           "tbl_exammain.Exam_Score,tbl_exammain.Exam_HandOFF,tbl_examInfo.Exam_Name from tbl_exammain,tbl_ExamInfo \n"
           "where tbl_exammain.Exam_Code=tbl_ExamInfo.Exam_ID and tbl_exammain.Exam_Type='01' order by tbl_exammain.Exam_ID"
        << "1|P01" << 2;
    // Lower-case 'p02' still finds paper P02.
    QTest::newRow("paper name") << "select Exam_Name from tbl_examInfo where Exam_ID='p02' and Exam_Type='01'"
                                << "第二套" << 1;
}

void tst_dataset::queryStatements()
{
    QFETCH(QString, sql);
    QFETCH(QString, firstColumns);
    QFETCH(int, count);
    Bank bank;
    auto q = bank.query(sql);
    QCOMPARE(q->recordCount(), count);
    const QStringList expected = firstColumns.split(QLatin1Char('|'));
    // Only as many columns as the expected text gives are compared, each read as text.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(q->field(i).asString(), expected[i]);
}

void tst_dataset::handInComparison()
{
    Bank bank;
    struct Row {
        const char *std;
        const char *user; // nullptr: never answered
        bool correct;
    };
    // Each row starts with Exam_qCorrect 1, so the update must write every flag itself. False
    // cases: A/B, A/Null, x/empty, a@b/a, blank-x/x, five in all, which is the count checked at
    // the end.
    const Row rows[] = {
        {"A", "A", true},     {"A", "B", false},  {"A", nullptr, false},
        {"abc", "ABC", true}, {"x", "", false},   {"", "", true},
        {"a@b", "a", false}, // the database knows no alternatives
        {" x", "x", false},  // nor trimming
    };
    for (const Row &r : rows) {
        // Safe to splice only because none of these texts contains a quote.
        const QString user = r.user ? QStringLiteral("'%1'").arg(QLatin1String(r.user)) : QStringLiteral("NULL");
        QVERIFY(bank.run(QStringLiteral("insert into tbl_ExamQuestion(Exam_ID,Exam_qStdAnswer,Exam_userAnswer,Exam_qCorrect) "
                                        "values(9,'%1',%2,1)").arg(QLatin1String(r.std), user)));
    }
    auto exec = bank.query(QStringLiteral(
        "update tbl_ExamQuestion set Exam_qCorrect=(Exam_qStdAnswer=Exam_UserAnswer) Where Exam_ID=9"), false);
    // Runs on a query that was never opened; all 8 rows of attempt 9 count as changed.
    exec->execSql();
    QCOMPARE(exec->rowsAffected(), int(std::size(rows)));

    // rowid follows insertion order, so the rows line up with the loop over rows.
    auto q = bank.query(QStringLiteral("select * from tbl_ExamQuestion where Exam_ID=9 order by rowid"));
    QCOMPARE(q->recordCount(), int(std::size(rows)));
    for (const Row &r : rows) {
        Field flag = q->fieldByName(QStringLiteral("Exam_qCorrect"));
        // Even the Null answer must leave a flag, not Null.
        QVERIFY2(!flag.isNull(), r.std);
        QVERIFY2(flag.asBoolean() == r.correct, qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(r.std),
                                                                                     QLatin1String(r.user ? r.user : "Null"))));
        q->next();
    }
    // The wrong-answer review finds the Null answer among the wrong ones.
    QCOMPARE(bank.query(QStringLiteral("select * from tbl_ExamQuestion where Exam_ID=9 and Exam_qCorrect=False"))->recordCount(), 5);
}

void tst_dataset::execSqlLeavesQueryClosed()
{
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain"));
    QVERIFY(q->active());
    // Spying starts while the query is open, so setSql's close is seen.
    QSignalSpy closed(q.get(), &DataSet::closed);
    q->setSql(QStringLiteral("Update tbl_ExamMain set Exam_HandOFF=True,Exam_Score=70,Exam_EndTime='2026-01-02 09:30:00' where Exam_ID=1"));
    QCOMPARE(closed.count(), 1); // new text closes
    QVERIFY(!q->active());
    // execSql runs the update without opening the query, and the query stays closed afterwards.
    q->execSql();
    QVERIFY(!q->active());
    QCOMPARE(q->rowsAffected(), 1);
    QCOMPARE(bank.scalar(QStringLiteral("select Exam_HandOFF||'/'||Exam_Score||'/'||Exam_EndTime from tbl_ExamMain where Exam_ID=1")).toString(),
             QStringLiteral("1/70/2026-01-02 09:30:00"));

    // The fourth attempt gets Exam_ID 4; its yes/no column, left out of the insert, reads as 0.
    q->setSql(QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime) values('O01','02','01','2026-01-05 11:00:00')"));
    q->execSql();
    QCOMPARE(bank.scalar(QStringLiteral("select max(Exam_ID) As Exam_ID from tbl_ExamMain")).toInt(), 4);
    QCOMPARE(bank.scalar(QStringLiteral("select Exam_HandOFF from tbl_ExamMain where Exam_ID=4")).toInt(), 0);
}

void tst_dataset::statementErrorsNameTheStatement()
{
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_Nothing"), false);
    // The message joins the database's error text with the statement that caused it.
    QString message = raised([&] { q->open(); });
    QVERIFY2(message.contains(QStringLiteral("no such table")) && message.contains(QStringLiteral("select * from tbl_Nothing")),
             qPrintable(message));
    QVERIFY(!q->active());

    // A quote typed into spliced text breaks the statement and fails cleanly.
    q->setSql(QStringLiteral("update tbl_ExamQuestion set Exam_userAnswer='it's' where Exam_ID=1"));
    message = raised([&] { q->execSql(); });
    QVERIFY2(message.contains(QStringLiteral("syntax error")), qPrintable(message));
    // Still 1, the fixture's empty answer: the broken update changed nothing.
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_userAnswer is not null")).toInt(), 1);

    // Opening a statement without result refuses it before it runs.
    q->setSql(QStringLiteral("delete from tbl_ExamQuestion"));
    message = raised([&] { q->open(); });
    QVERIFY2(message.contains(QStringLiteral("delete from tbl_ExamQuestion")), qPrintable(message));
    QVERIFY(!q->active());
    // All 7 question rows of the fixture remain, so the delete never ran.
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamQuestion")).toInt(), 7);
}

void tst_dataset::onlyOneStatementRuns()
{
    Bank bank;
    auto q = bank.query(QStringLiteral("update tbl_ExamMain set Exam_Score=1 where Exam_ID=1; delete from tbl_ExamMain"), false);
    // Both statements are refused together: the count stays 3 and the first one's score stays
    // Null, so not even the update ran.
    QVERIFY(!raised([&] { q->execSql(); }).isEmpty());
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamMain")).toInt(), 3);
    QVERIFY(bank.scalar(QStringLiteral("select Exam_Score from tbl_ExamMain where Exam_ID=1")).isNull());
    // A closing ";" and blanks are fine.
    q->setSql(QStringLiteral("select * from tbl_ExamMain ;  \n"));
    q->open();
    QCOMPARE(q->recordCount(), 3);
}

void tst_dataset::boundValuesStayValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored"); // as typeof(x)||':'||x reads it back
    QTest::newRow("always-true condition") << QVariant(QStringLiteral("A' or '1'='1")) << "text:A' or '1'='1";
    QTest::newRow("lone quote") << QVariant(QStringLiteral("A'")) << "text:A'";
    QTest::newRow("second statement") << QVariant(QStringLiteral("x'); delete from tbl_ExamInfo; --"))
                                      << "text:x'); delete from tbl_ExamInfo; --";
    QTest::newRow("placeholder character") << QVariant(QStringLiteral("a?b")) << "text:a?b";
    QTest::newRow("double quote and separators") << QVariant(QStringLiteral("\"甲\"@乙#")) << "text:\"甲\"@乙#";
    // Built from an empty literal rather than QString(), so the value is an empty text and not a
    // Null one.
    QTest::newRow("empty text is not Null") << QVariant(QString(QLatin1String(""))) << "text:";
    QTest::newRow("Null") << QVariant() << "null:";
    QTest::newRow("number") << QVariant(42) << "text:42"; // the column is text
    // A date-time value is stored as text in year-month-day hours:minutes:seconds form.
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)))
                                   << "text:2026-05-06 07:08:09";
}

// A value goes in as it is, whatever it holds, and the statement around it
// keeps its meaning: one row changed, nothing else.
void tst_dataset::boundValuesStayValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    Bank bank;
    auto q = bank.query(QString(), false);
    // Values fill the placeholders in order, so this targets attempt 1's choice question 2, whose
    // answer starts as the empty text.
    q->setSql(QStringLiteral("update tbl_ExamQuestion set Exam_userAnswer=? where Exam_ID=? and Exam_qNo=? "
                             "and Exam_Qtype='01'"),
              {value, 1, 2});
    q->execSql();
    QCOMPARE(q->rowsAffected(), 1);
    QCOMPARE(bank.scalar(QStringLiteral("select typeof(Exam_userAnswer)||':'||ifnull(Exam_userAnswer,'') "
                                        "from tbl_ExamQuestion where Exam_ID=1 and Exam_qNo=2 and Exam_Qtype='01'"))
                 .toString(),
             stored);
    // All four papers remain, so text that looks like a second statement stayed a plain value.
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamInfo")).toInt(), 4);
    // This row's earlier empty text is replaced, so it is the only non-Null answer left, or none
    // when Null was bound.
    QCOMPARE(bank.scalar(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_userAnswer is not null")).toInt(),
             value.isNull() ? 0 : 1);

    // Read back through a bound condition: the one row, and only it.
    q->setSql(QStringLiteral("select Exam_qNo from tbl_ExamQuestion where Exam_userAnswer=? and Exam_ID=?"),
              {value, 1});
    q->open();
    QCOMPARE(q->recordCount(), value.isNull() ? 0 : 1);
}

void tst_dataset::valueCountMustMatch_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("too few") << QVariantList{QStringLiteral("B")};
    QTest::newRow("too many") << QVariantList{QStringLiteral("B"), 1, 2};
    QTest::newRow("none") << QVariantList{};
}

void tst_dataset::valueCountMustMatch()
{
    QFETCH(QVariantList, values);
    Bank bank;
    // Two placeholders; each data row gives a different number of values.
    const QString sql = QStringLiteral("update tbl_ExamMain set Exam_Code=? where Exam_ID=?");
    auto q = bank.query(QString(), false);
    q->setSql(sql, values);
    const QString message = raised([&] { q->execSql(); });
    QVERIFY2(message.contains(sql), qPrintable(message));
    // The codes are unchanged, so a count mismatch stops the statement before it runs.
    QCOMPARE(bank.scalar(QStringLiteral("select group_concat(Exam_Code) from tbl_ExamMain")).toString(),
             QStringLiteral("P01,P02,GONE"));
    // One placeholder here, so only the one-value row opens without raising.
    q->setSql(QStringLiteral("select * from tbl_ExamMain where Exam_ID=?"), values);
    QCOMPARE(raised([&] { q->open(); }).isEmpty(), values.size() == 1);
}

void tst_dataset::insertGivesItsOwnKeyAndChangedRows()
{
    Bank bank;
    auto q = bank.query(QString(), false);
    const QString insert = QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type) values(?,'01')");
    q->setSql(insert, {QStringLiteral("P01")});
    q->execSql();
    // The fixture used Exam_IDs 1 to 3, so the first insert gets 4.
    QCOMPARE(q->lastInsertId(), qint64(4));
    QCOMPARE(q->rowsAffected(), 1);

    // Another program's later insert does not change the key this one made.
    QVERIFY(bank.run(QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type) values('P02','01')")));
    QCOMPARE(q->lastInsertId(), qint64(4));
    q->execSql();
    // The other program's insert took 5; the key reported is always the one from this query's own
    // last run, here 6.
    QCOMPARE(q->lastInsertId(), qint64(6));

    // Statements that insert nothing give no key; the count is theirs alone.
    q->setSql(QStringLiteral("update tbl_ExamMain set Exam_Score=? where Exam_Code=?"), {5, QStringLiteral("P01")});
    q->execSql();
    // 3 = attempt 1 from the fixture and attempts 4 and 6 inserted above with code P01.
    QCOMPARE(q->rowsAffected(), 3);
    QCOMPARE(q->lastInsertId(), qint64(0));
    q->setSql(QStringLiteral("update tbl_ExamMain set Exam_Score=? where Exam_ID=?"), {5, 99});
    q->execSql();
    QCOMPARE(q->rowsAffected(), 0);
    // A select changes no row and leaves no key.
    q->setSql(QStringLiteral("select count(*) from tbl_ExamMain"));
    q->execSql();
    QCOMPARE(q->rowsAffected(), 0);
    QCOMPARE(q->lastInsertId(), qint64(0));
    // "where 0" selects nothing, so no row is inserted and the key is 0.
    q->setSql(QStringLiteral("insert into tbl_ExamMain(Exam_Code) select Exam_Code from tbl_ExamMain where 0"));
    q->execSql();
    QCOMPARE(q->lastInsertId(), qint64(0));
}

// Ordered by question number, P01's questions are 1, 2 (stored under 'p01') and 3; P02's row stays
// out.
void tst_dataset::filteredTableInQuestionOrder()
{
    Bank bank;
    Table t;
    t.setConnection(&bank.conn);
    t.setTableName(QStringLiteral("tbl_Choice"));
    t.setFiltered(true);
    t.setIndexFieldNames(QStringLiteral("Rec_QNo"));
    t.setFilter(QStringLiteral("Rec_ExamID='P01'"));
    t.open();
    QStringList titles;
    for (t.first(); !t.eof(); t.next())
        titles << t.fieldByName(QStringLiteral("Rec_Title")).asString();
    QCOMPARE(titles, QStringList({"一", "二", "三"})); // paper codes compare ignoring case

    QSignalSpy opened(&t, &DataSet::opened);
    // setFilter also takes bound values; re-opening puts the current record back at 1.
    t.setFilter(QStringLiteral("Rec_ExamID=?"), {QStringLiteral("P02")}); // an open table re-opens on a new filter
    QCOMPARE(opened.count(), 1);
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.recNo(), 1);
    // Dropping the filter shows all four rows. Both papers have a question 1, so the first row
    // reads 1 whichever comes first.
    t.setFiltered(false);
    QCOMPARE(t.recordCount(), 4);
    QCOMPARE(t.fieldByName(QStringLiteral("Rec_QNo")).asInteger(), 1);
}

void tst_dataset::declaredFieldsShapeTheResult()
{
    Bank bank;
    Table t;
    t.setConnection(&bank.conn);
    t.setTableName(QStringLiteral("tbl_Blank"));
    // The list keeps the spelling given, and the result takes these columns in this order, with
    // the names as declared.
    t.setDeclaredFields({"Rec_Title", "rec_answer", "Rec_ID"});
    QCOMPARE(t.declaredFields(), QStringList({"Rec_Title", "rec_answer", "Rec_ID"}));
    // Rec_QNo still orders the rows without being in the result, so the first row is question 1
    // with answer a@b#c.
    t.setIndexFieldNames(QStringLiteral("Rec_QNo"));
    t.open();
    QCOMPARE(t.fieldCount(), 3);
    QCOMPARE(t.field(0).name(), QStringLiteral("Rec_Title"));
    QCOMPARE(t.field(1).asString(), QStringLiteral("a@b#c"));
    QVERIFY(!t.hasField(QStringLiteral("Rec_QNo")));
    // Row edits still reach the right row.
    t.edit();
    t.field(0).setAsString(QStringLiteral("new"));
    t.post();
    QCOMPARE(bank.scalar(QStringLiteral("select Rec_Title from tbl_Blank where Rec_QNo=1")).toString(), QStringLiteral("new"));
}

void tst_dataset::missingDeclaredFieldFailsToOpen()
{
    Bank bank;
    // tbl_Old has no Rec_Analy column.
    QVERIFY(bank.run(QStringLiteral("create table tbl_Old(Rec_ID integer, Rec_Title text)")));
    Table t;
    // The message must carry this object name, which is not the table name, so it points at the
    // dataset that failed to open.
    t.setObjectName(QStringLiteral("tbl_blank"));
    t.setConnection(&bank.conn);
    t.setTableName(QStringLiteral("tbl_Old"));
    t.setDeclaredFields({"Rec_ID", "Rec_Title", "Rec_Analy"});
    const QString message = raised([&] { t.open(); });
    QVERIFY2(message.contains(QStringLiteral("Rec_Analy")) && message.contains(QStringLiteral("tbl_blank")),
             qPrintable(message));
    QVERIFY(!t.active());
}

// Binding to a dataset emits dataChanged once, and every open, move, post and close of the bound
// dataset emits at least once.
void tst_dataset::dataSourceRelaysChanges()
{
    Bank bank;
    auto q = bank.query(QStringLiteral("select * from tbl_ExamMain order by Exam_ID"), false);
    auto other = bank.query(QStringLiteral("select * from tbl_ExamInfo"), false);
    DataSource ds;
    QSignalSpy changed(&ds, &DataSource::dataChanged);
    ds.setDataSet(q.get());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ds.dataSet(), q.get());

    // what labels the failing step in the QVERIFY2 message.
    struct Step {
        const char *what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"open", [&] { q->open(); }},
        {"next", [&] { q->next(); }},
        {"setRecNo", [&] { q->setRecNo(3); }},
        {"first", [&] { q->first(); }},
        {"last", [&] { q->last(); }},
        {"locate", [&] { q->locate(QStringLiteral("Exam_ID"), {2}); }},
        {"post", [&] { q->edit(); q->fieldByName(QStringLiteral("Exam_Score")).setValue(3); q->post(); }},
        {"close", [&] { q->close(); }},
    };
    for (const Step &step : steps) {
        changed.clear();
        step.run();
        QVERIFY2(changed.count() >= 1, step.what);
    }

    // Switching the source makes the old query's later changes no longer count; only the new
    // dataset's changes do.
    ds.setDataSet(other.get());
    changed.clear();
    q->open(); // the previous dataset no longer reaches the bound controls
    QCOMPARE(changed.count(), 0);
    other->open();
    QVERIFY(changed.count() >= 1);

    changed.clear();
    other.reset(); // a dataset that goes away leaves the source empty
    QCOMPARE(ds.dataSet(), nullptr);
    QCOMPARE(changed.count(), 1);
}

ORAVIK_TEST_MAIN(tst_dataset)

#include "tst_dataset.moc"
