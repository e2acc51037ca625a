// The question bank's connection over real files: the connection string's
// keywords, a missing, non-database or locked file failing at open without a
// file being made, the retry on later use, and two writers at once. A bank that
// would run statements of its own is refused, and no statement runs past its
// budget.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "tests/support/environment.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/program_folder.h"
#include "tests/support/raised.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <ctime>
#include <functional>
#include <thread>

using namespace platform::db;
using testing_support::raised;
using testing_support::TempProgramFolder;

namespace {

// Processor time this thread has spent, in milliseconds.
qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QString connectionTo(const QString &file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=%1;"
                          "Mode=Share Deny None;Extended Properties=\"\";Jet OLEDB:Engine Type=5")
        .arg(file);
}

int countRows(Connection &conn, const QString &table)
{
    Query q;
    q.setConnection(&conn);
    q.setSql(QStringLiteral("select count(*) from ") + table);
    q.open();
    return int(q.field(0).asInteger());
}

void exec(Connection &conn, const QString &sql)
{
    Query q;
    q.setConnection(&conn);
    q.setSql(sql);
    q.execSql();
}

// Runs statements on a bank file through a connection of its own, as another
// program or the bank's maker would.
bool runOn(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
           && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning("%s", sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return ok;
}

// Counts without end.
const char *const endlessCount = "with recursive c(n) as (select 1 union all select n+1 from c)";

} // namespace

class tst_connection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void properties_data();
    void properties();
    void missingFileFailsCreatesNothingAndRetries();
    void notADatabase_data();
    void notADatabase();
    void lockedFileFailsAtOpen();
    void windowsPathIsMapped();
    void newStringClosesTheConnection();
    void writerWaitsForAnotherProgramsLock();
    void twoWritersBothLand();
    void transactionWritesAllOrNothing_data();
    void transactionWritesAllOrNothing();
    void twoWritersTakeTheirOwnKeys();
    void bankRunningStatementsOfItsOwnIsRefused_data();
    void bankRunningStatementsOfItsOwnIsRefused();
    void statementPastItsBudgetIsStopped_data();
    void statementPastItsBudgetIsStopped();

private:
    // Each case's own folder, and the bank file's place in it (the case makes
    // the file when it needs one).
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_connection::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("Question.mdb"));
}

void tst_connection::properties_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("value");
    QTest::newRow("provider") << "Provider" << "Microsoft.Jet.OLEDB.4.0";
    QTest::newRow("keyword case ignored") << "data source" << "c:\\exam\\Question.mdb";
    QTest::newRow("blank inside keyword") << "User ID" << "Admin";
    QTest::newRow("value with blanks") << "Mode" << "Share Deny None";
    QTest::newRow("quoted empty") << "Extended Properties" << "";
    QTest::newRow("quoted with separator") << "Jet OLEDB:Registry Path" << "a;b";
    QTest::newRow("apostrophe in keyword") << "Jet OLEDB:Don't Copy Locale on Compact" << "False";
    QTest::newRow("last pair") << "Jet OLEDB:SFP" << "False";
    QTest::newRow("absent") << "Password" << "";
}

void tst_connection::properties()
{
    QFETCH(QString, keyword);
    QFETCH(QString, value);
    Connection conn;
    conn.setConnectionString(QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=c:\\exam\\Question.mdb;Mode=Share Deny None;"
        "Extended Properties=\"\";Jet OLEDB:Registry Path=\"a;b\";Jet OLEDB:Don't Copy Locale on Compact=False;"
        "Jet OLEDB:SFP=False"));
    QCOMPARE(conn.property(keyword), value);
    QVERIFY(!conn.loginPrompt());
}

void tst_connection::missingFileFailsCreatesNothingAndRetries()
{
    const QString file = m_file;
    Connection conn;
    conn.setConnectionString(connectionTo(file));
    Query q;
    q.setConnection(&conn);
    q.setSql(QStringLiteral("select * from tbl_ExamInfo"));

    for (int attempt = 0; attempt < 2; ++attempt) { // every use tries again, and fails the same way
        const QString message = raised([&] { q.open(); });
        QVERIFY2(message.contains(platform::windowsPath(file)), qPrintable(message));
        QVERIFY(!conn.connected());
        QVERIFY(!q.active());
        QVERIFY(!QFile::exists(file));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    QVERIFY(TempProgramFolder::createEmptyBank(file));
    q.open(); // the file is there now: the same connection opens on demand
    QVERIFY(conn.connected());
    QVERIFY(q.active());
}

void tst_connection::notADatabase_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a folder of that name
    QTest::addColumn<QString>("cause");
    QTest::newRow("text file") << QByteArray("Standard Jet DB\n").repeated(200) << "不是数据库";
    QTest::newRow("empty file") << QByteArray() << "没有任何数据表";
    // A database whose catalogue page is overwritten: the header still says SQLite.
    QByteArray damaged;
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bank.mdb"));
        TempProgramFolder::createEmptyBank(file);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        damaged = f.readAll();
        damaged.replace(100, 200, QByteArray(200, '\xA5'));
    }
    QTest::newRow("damaged database") << damaged << "不是数据库或已损坏";
    QTest::newRow("folder") << QByteArray() << "文件夹";
}

void tst_connection::notADatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    const QString file = m_file;
    if (QByteArray(QTest::currentDataTag()) == "folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Question.mdb")));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Connection conn;
    conn.setConnectionString(connectionTo(file));
    const QString message = raised([&] { conn.open(); });
    QVERIFY2(message.contains(platform::windowsPath(file)) && message.contains(cause), qPrintable(message));
    QVERIFY(!conn.connected());
    if (QFileInfo(file).isFile()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content); // nothing written into it
    }
}

void tst_connection::lockedFileFailsAtOpen()
{
    const QString file = m_file;
    QVERIFY(TempProgramFolder::createEmptyBank(file));
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "begin exclusive; insert into tbl_ExamInfo(Exam_ID) values('X')", nullptr, nullptr, nullptr),
             SQLITE_OK);

    Connection conn;
    conn.setConnectionString(connectionTo(file));
    conn.setBusyTimeout(200);
    const QString message = raised([&] { conn.open(); });
    QVERIFY2(message.contains(platform::windowsPath(file)) && message.contains(QStringLiteral("锁定")),
             qPrintable(message));
    QVERIFY(!conn.connected());

    QCOMPARE(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(other);
    QCOMPARE(countRows(conn, QStringLiteral("tbl_ExamInfo")), 1);
}

void tst_connection::windowsPathIsMapped()
{
    testing_support::WinePrefix prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("drive_c/Exam")));
    QVERIFY(TempProgramFolder::createEmptyBank(prefix.filePath(QStringLiteral("drive_c/Exam/Question.mdb"))));
    Connection conn;
    conn.setConnectionString(connectionTo(QStringLiteral("C:\\Exam\\Question.mdb")));
    QCOMPARE(conn.databaseFile(), prefix.filePath(QStringLiteral("drive_c/Exam/Question.mdb")));
    conn.open();
    QVERIFY(conn.connected());
}

void tst_connection::newStringClosesTheConnection()
{
    const QString first = m_dir->filePath(QStringLiteral("a.mdb"));
    const QString second = m_dir->filePath(QStringLiteral("b.mdb"));
    QVERIFY(TempProgramFolder::createEmptyBank(first));
    QVERIFY(TempProgramFolder::createEmptyBank(second));
    Connection conn;
    conn.setConnectionString(connectionTo(first));
    exec(conn, QStringLiteral("insert into tbl_ExamInfo(Exam_ID) values('A')"));
    QVERIFY(conn.connected());
    conn.setConnectionString(connectionTo(second));
    QVERIFY(!conn.connected());
    QCOMPARE(countRows(conn, QStringLiteral("tbl_ExamInfo")), 0); // the new file, opened on demand
}

void tst_connection::writerWaitsForAnotherProgramsLock()
{
    // The file system tells when a connection waits for another one's lock.
    testing_support::FaultyDisk disk;
    const QString file = m_file;
    QVERIFY(TempProgramFolder::createEmptyBank(file));
    Connection conn;
    conn.setConnectionString(connectionTo(file));
    conn.open();

    // The other program is in the middle of a write.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The waiting writer takes a read lock for an instant at each retry; the
    // other program's commit waits that instant out instead of failing.
    sqlite3_busy_timeout(other, 5000);
    QCOMPARE(sqlite3_exec(other,
                          "begin immediate; insert into tbl_ExamMain(Exam_Code,Exam_Type) values('O01','02')",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);

    QString error = QStringLiteral("not run");
    std::thread writer([&] {
        error = raised([&] { exec(conn, QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type) values('P01','01')")); });
    });
    // The writer has met the other program's lock and waits for it: only then
    // does the other program commit.
    QTRY_VERIFY(disk.lockWaits() > 0);
    QCOMPARE(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    writer.join();
    sqlite3_close_v2(other);
    QCOMPARE(error, QString());
    QCOMPARE(countRows(conn, QStringLiteral("tbl_ExamMain")), 2);
}

void tst_connection::twoWritersBothLand()
{
    const QString file = m_file;
    QVERIFY(TempProgramFolder::createEmptyBank(file));
    constexpr int perWriter = 40;
    QStringList errors[2];
    auto writer = [&](int which) {
        Connection conn;
        conn.setConnectionString(connectionTo(file));
        for (int i = 0; i < perWriter; ++i) {
            const QString message = raised([&] {
                exec(conn, QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type) values('W%1','01')").arg(which));
                exec(conn, QStringLiteral("update tbl_ExamMain set Exam_Score=%1 where Exam_Code='W%2'").arg(i).arg(which));
            });
            if (!message.isEmpty())
                errors[which].append(message);
        }
    };
    std::thread a(writer, 0);
    std::thread b(writer, 1);
    a.join();
    b.join();
    QCOMPARE(errors[0], QStringList());
    QCOMPARE(errors[1], QStringList());
    Connection conn;
    conn.setConnectionString(connectionTo(file));
    QCOMPARE(countRows(conn, QStringLiteral("tbl_ExamMain")), 2 * perWriter);
}

void tst_connection::transactionWritesAllOrNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("kept"); // the codes in the table afterwards
    QTest::newRow("committed") << "commit" << "A,B";
    QTest::newRow("left without commit") << "leave" << "";
    QTest::newRow("error half-way") << "error" << "";
    QTest::newRow("inner rolled back, outer committed") << "inner leave" << "A";
    QTest::newRow("inner committed, outer left") << "inner commit, outer leave" << "";
}

void tst_connection::transactionWritesAllOrNothing()
{
    QFETCH(QString, how);
    QFETCH(QString, kept);
    const QString file = m_file;
    QVERIFY(TempProgramFolder::createEmptyBank(file));
    Connection conn;
    conn.setConnectionString(connectionTo(file));
    auto insert = [&](const char *code) {
        exec(conn, QStringLiteral("insert into tbl_ExamInfo(Exam_ID) values('%1')").arg(QLatin1String(code)));
    };
    const QString message = raised([&] {
        Transaction outer(&conn);
        insert("A");
        if (how.startsWith(QLatin1String("inner"))) {
            Transaction inner(&conn);
            insert("B");
            if (how.startsWith(QLatin1String("inner commit")))
                inner.commit();
        } else {
            insert("B");
        }
        if (how == QLatin1String("error"))
            insert("A"); // the key is taken: the statement fails
        if (how == QLatin1String("commit") || how == QLatin1String("inner leave"))
            outer.commit();
    });
    QCOMPARE(message.isEmpty(), how != QLatin1String("error"));
    Query q;
    q.setConnection(&conn);
    q.setSql(QStringLiteral("select ifnull(group_concat(Exam_ID),'') from (select Exam_ID from tbl_ExamInfo order by 1)"));
    q.open();
    QCOMPARE(q.field(0).asString(), kept);
    // The connection is back to writing on its own: the next statement lands.
    insert("C");
    QCOMPARE(countRows(conn, QStringLiteral("tbl_ExamInfo")), int(kept.split(QLatin1Char(','), Qt::SkipEmptyParts).size()) + 1);
}

// Two programs starting attempts at the same moment: each takes the key its own
// insert made, and the rows it writes under that key are all its own.
void tst_connection::twoWritersTakeTheirOwnKeys()
{
    const QString file = m_file;
    QVERIFY(TempProgramFolder::createEmptyBank(file));
    constexpr int perWriter = 30;
    QStringList errors[2];
    QList<qint64> keys[2];
    auto writer = [&](int which) {
        Connection conn;
        conn.setConnectionString(connectionTo(file));
        const QString code = QStringLiteral("W%1").arg(which);
        for (int i = 0; i < perWriter; ++i) {
            const QString message = raised([&] {
                Transaction transaction(&conn);
                Query q;
                q.setConnection(&conn);
                q.setSql(QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type) values(?,'01')"), {code});
                q.execSql();
                const qint64 key = q.lastInsertId();
                for (int row = 1; row <= 3; ++row) {
                    q.setSql(QStringLiteral("insert into tbl_ExamQuestion(Exam_ID,Exam_qNo,Exam_qStdAnswer) values(?,?,?)"),
                             {key, row, code});
                    q.execSql();
                }
                transaction.commit();
                keys[which].append(key);
            });
            if (!message.isEmpty())
                errors[which].append(message);
        }
    };
    std::thread a(writer, 0);
    std::thread b(writer, 1);
    a.join();
    b.join();
    QCOMPARE(errors[0], QStringList());
    QCOMPARE(errors[1], QStringList());
    QCOMPARE(keys[0].size() + keys[1].size(), 2 * perWriter);
    for (qint64 key : keys[0])
        QVERIFY(!keys[1].contains(key));
    Connection conn;
    conn.setConnectionString(connectionTo(file));
    Query q;
    q.setConnection(&conn);
    // Every attempt has exactly its three rows, written by the program that made it.
    q.setSql(QStringLiteral("select count(*) from tbl_ExamMain m where (select count(*) from tbl_ExamQuestion q "
                            "where q.Exam_ID=m.Exam_ID and q.Exam_qStdAnswer=m.Exam_Code) <> 3"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 0);
    QCOMPARE(countRows(conn, QStringLiteral("tbl_ExamQuestion")), 3 * 2 * perWriter);
}

ORAVIK_TEST_MAIN(tst_connection)

#include "tst_connection.moc"

// A bank is data. A view, a trigger or a virtual table runs the file's own
// statements whenever the programs read or write a table: the view in place of
// tbl_ExamInfo counts without end at the first paper list, the trigger makes
// the start's insert run without end inside its transaction. Such a file is
// refused when it is opened, at once, with one box naming it and the object;
// it is left as it was.
void tst_connection::bankRunningStatementsOfItsOwnIsRefused_data()
{
    QTest::addColumn<QString>("craft"); // run on the bank
    QTest::addColumn<QString>("use");   // what the program then runs
    QTest::addColumn<QString>("says");
    QTest::newRow("view counting without end in place of tbl_ExamInfo")
        << QStringLiteral("alter table tbl_ExamInfo rename to tbl_ExamInfo_real;"
                          "create view tbl_ExamInfo as %1 select i.* from c, tbl_ExamInfo_real i;")
               .arg(QLatin1String(endlessCount))
        << "select * from tbl_ExamInfo where Exam_Type='01'" << "其中有视图“tbl_ExamInfo”";
    QTest::newRow("trigger running without end on each new attempt")
        << QStringLiteral("create trigger stamp after insert on tbl_ExamMain begin "
                          "update tbl_ExamMain set Exam_Score=(%1 select max(n) from c) where Exam_ID=new.Exam_ID; end;")
               .arg(QLatin1String(endlessCount))
        << "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('O01','02','01')"
        << "其中有触发器“stamp”";
    QTest::newRow("virtual table") << "create virtual table notes using fts5(body)"
                                   << "select count(*) from tbl_ExamInfo" << "其中有虚拟表“notes”";
}

void tst_connection::bankRunningStatementsOfItsOwnIsRefused()
{
    QFETCH(QString, craft);
    QFETCH(QString, use);
    QFETCH(QString, says);
    const QString file = m_file;
    QVERIFY(TempProgramFolder::createEmptyBank(file));
    QVERIFY(runOn(file, QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('01','一','01');")
                            + craft));
    QFile bytes(file);
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    const QByteArray before = bytes.readAll();
    bytes.close();

    testing_support::ScriptedMessages boxes;
    Connection conn;
    conn.setConnectionString(connectionTo(file));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!platform::guard([&] { exec(conn, use); }));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(boxes.shown().size(), 1);
    const QString text = boxes.shown().first().text;
    QVERIFY2(text.contains(platform::windowsPath(file)) && text.contains(says), qPrintable(text));
    QVERIFY(!conn.connected());
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    QCOMPARE(bytes.readAll(), before);
}

// Whatever a statement meets in the file, it stops once it has worked its
// budget, with a box that says so; a transaction it was part of is rolled back
// and frees the bank for the other program, and the connection goes on. Long
// but finite work is not cut short.
void tst_connection::statementPastItsBudgetIsStopped_data()
{
    QTest::addColumn<QString>("trigger"); // made by another program after the open
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("stops");
    const QString endless = QLatin1String(endlessCount);
    QTest::newRow("select counting without end") << QString() << endless + " select count(*) from c" << true;
    QTest::newRow("sort without end, spilling to a temporary file")
        << QString() << endless + " select n from c order by -n limit 1" << true;
    QTest::newRow("trigger added meanwhile, inside a transaction")
        << QStringLiteral("create trigger stamp after insert on tbl_ExamMain begin update tbl_ExamMain set "
                          "Exam_Score=(%1 select max(n) from c) where Exam_ID=new.Exam_ID; end;")
               .arg(endless)
        << "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('O01','02','01')" << true;
    QTest::newRow("long but finite")
        << QString() << endless.left(endless.size() - 1) + " where n < 200000) select count(*) from c" << false;
}

void tst_connection::statementPastItsBudgetIsStopped()
{
    QFETCH(QString, trigger);
    QFETCH(QString, statement);
    QFETCH(bool, stops);
    const QString file = m_file;
    QVERIFY(TempProgramFolder::createEmptyBank(file));
    Connection conn;
    conn.setConnectionString(connectionTo(file));
    conn.open();
    if (!trigger.isEmpty())
        QVERIFY(runOn(file, trigger));

    testing_support::ScriptedMessages boxes;
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuBefore = threadCpuMs();
    const bool ran = platform::guard([&] {
        Transaction transaction(&conn);
        exec(conn, statement);
        transaction.commit();
    });
    const qint64 cpu = threadCpuMs() - cpuBefore;
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(ran, !stops);
    // Processor time is what is counted; by the clock a loaded machine (the
    // suite runs side by side) may take several times as long.
    QVERIFY2(cpu < Connection::statementBudgetMs() + 1500, qPrintable(QString::number(cpu)));
    QVERIFY2(elapsed < 60000, qPrintable(QString::number(elapsed)));
    if (!stops) {
        QCOMPARE(boxes.shown().size(), 0);
        return;
    }
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY2(boxes.shown().first().text.contains(QStringLiteral("仍没有结束，已经停止")),
             qPrintable(boxes.shown().first().text));
    // The other program writes at once, and this connection reads on.
    QVERIFY(runOn(file, QStringLiteral("drop trigger if exists stamp;"
                                       "insert into tbl_ExamMain(Exam_Code,Exam_Type) values('P01','01')")));
    QCOMPARE(countRows(conn, QStringLiteral("tbl_ExamMain where Exam_Code='O01'")), 0);
    QCOMPARE(countRows(conn, QStringLiteral("tbl_ExamMain")), 1);
}
