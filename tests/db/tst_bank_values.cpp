// Large bank values (a paper's archives, documents): read once, straight into
// the buffer that is used, and refused over their bound without being read.
// A deferred value follows its row: one deleted or changed meanwhile raises.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/zip/zip_extract.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

#include <functional>
#include <memory>

#include <sqlite3.h>

using namespace platform::db;
using testing_support::TempProgramFolder;

namespace {

constexpr qint64 MB = qint64(1) << 20;

// A byte of the pattern the large values are filled with.
char patternAt(qint64 at) { return char((at * 7 + at / 4093) & 0xff); }

class Bank {
public:
    Bank()
    {
        file = dir.filePath(QStringLiteral("Question.mdb"));
        QString error;
        if (!TempProgramFolder::createEmptyBank(file, &error))
            qFatal("%s", qPrintable(error));
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        conn.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file);
    }
    ~Bank() { sqlite3_close(db); }

    // Another program's statement.
    void run(const QString &sql) const
    {
        char *message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            qFatal("%s", message);
    }

    // A paper whose starting files are `bytes` of the pattern, written a
    // megabyte at a time so that the test itself never holds them.
    void addPaper(const QString &code, qint64 bytes, const char *column = "Exam_File") const
    {
        run(QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,%1) values('%2','上机','02',zeroblob(%3))")
                .arg(QLatin1String(column), code)
                .arg(bytes));
        const qint64 rowId = sqlite3_last_insert_rowid(db);
        sqlite3_blob *blob = nullptr;
        sqlite3_blob_open(db, "main", "tbl_ExamInfo", column, rowId, 1, &blob);
        QByteArray chunk(MB, Qt::Uninitialized);
        for (qint64 at = 0; at < bytes; at += chunk.size()) {
            const int n = int(qMin<qint64>(chunk.size(), bytes - at));
            for (int i = 0; i < n; ++i)
                chunk[i] = patternAt(at + i);
            sqlite3_blob_write(blob, chunk.constData(), n, int(at));
        }
        sqlite3_blob_close(blob);
    }

    // A query of the programs' kind on the bank, opened.
    std::unique_ptr<Query> open(const QString &sql)
    {
        auto query = std::make_unique<Query>();
        query->setConnection(&conn);
        query->setSql(sql);
        query->open();
        return query;
    }

    QTemporaryDir dir;
    QString file;
    sqlite3 *db = nullptr;
    Connection conn;
};

bool holdsPattern(const QByteArray &bytes, qint64 size)
{
    if (bytes.size() != size)
        return false;
    for (qint64 at = 0; at < size; at += 4093)
        if (bytes[at] != patternAt(at))
            return false;
    return size == 0 || bytes[size - 1] == patternAt(size - 1);
}

// Starts the process's peak resident memory (VmHWM) afresh; false where the
// system does not allow it.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// VmRSS or VmHWM of /proc/self/status, in kilobytes.
qint64 memoryKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).simplified().split(' ').value(0).toLongLong();
    return -1;
}

QString errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const platform::Error &error) {
        return error.message();
    }
    return QString();
}

} // namespace

class tst_bank_values : public QObject {
    Q_OBJECT

private slots:
    // The archive goes from the bank to the extractor as one buffer: the
    // program grows by one copy of it at the most, not by the row the
    // statement holds plus the copy taken of it (nor by a third one the
    // dataset keeps). The dataset itself keeps nothing of it.
    void largeArchiveIsReadOnce()
    {
        Bank bank;
        const qint64 size = 40 * MB;
        bank.addPaper(QStringLiteral("O01"), size);
        Query query;
        query.setConnection(&bank.conn);
        bank.conn.open();
        if (!resetPeak())
            QSKIP("the peak memory cannot be reset here");
        const qint64 before = memoryKb("VmRSS:");
        query.setSql(QStringLiteral("select Exam_File from tbl_ExamInfo where Exam_ID=?"), {QStringLiteral("O01")});
        query.open();
        QCOMPARE(query.field(0).size(), size);
        // SQLite holds the row's value while the statement steps over it; the
        // dataset keeps nothing of it once open() has finished.
        QVERIFY(memoryKb("VmRSS:") - before < 4 * 1024);
        platform::ZipExtractor extractor;
        {
            const QByteArray archive = query.field(0).asBytes();
            extractor.setZipStream(archive);
            QVERIFY(holdsPattern(archive, size));
        }
        const qint64 grown = (memoryKb("VmHWM:") - before) * 1024;
        QVERIFY2(grown < size + size / 4, qPrintable(QStringLiteral("grew %1 MB for %2 MB").arg(grown / MB).arg(size / MB)));
        query.close();
    }

    // Values over the bound are refused when used, naming what was refused,
    // and are not read; a value as large as the bound passes. Values below the
    // deferred size, and those of results that are not one table's rows, are
    // kept with the result as before.
    void valuesOverTheBoundAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        const QString plain = QStringLiteral("select Exam_File from tbl_ExamInfo where Exam_ID='O01'");
        const QString joined = QStringLiteral("select i.Exam_File from tbl_ExamInfo i join tbl_ExamInfo j on i.Exam_ID=j.Exam_ID");
        QTest::newRow("small, kept") << plain << qint64(1000) << false;
        QTest::newRow("deferred") << plain << 3 * MB << false;
        QTest::newRow("at the bound") << plain << MaxValueBytes << false;
        QTest::newRow("one byte over") << plain << MaxValueBytes + 1 << true;
        QTest::newRow("joined, kept") << joined << 3 * MB << false;
        QTest::newRow("joined, over") << joined << MaxValueBytes + 1 << true;
    }
    void valuesOverTheBoundAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        Bank bank;
        bank.addPaper(QStringLiteral("O01"), size);
        const auto query = bank.open(sql); // opening never fails for a large value
        QCOMPARE(query->field(0).size(), size);
        QVERIFY(!query->field(0).isNull());
        QByteArray bytes;
        const QString error = errorOf([&] { bytes = query->field(0).asBytes(); });
        if (refused) {
            QVERIFY2(error.startsWith(QStringLiteral("题库“")), qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("Question.mdb”中表“tbl_ExamInfo”字段“Exam_File”的值有 64.0 MB，超过程序能接受的 64 MB")),
                     qPrintable(error));
            QVERIFY(bytes.isEmpty());
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(holdsPattern(bytes, size));
        }
        // A grid's text never reads a deferred value.
        QCOMPARE(query->textAt(0, 0).isEmpty(),
                 size > MaxValueBytes || (size >= DeferredValueBytes && !sql.contains(QLatin1String("join"))));
    }

    // A deferred value is read when used: from the row as it is then. A row
    // deleted or changed meanwhile raises rather than giving another value;
    // one changed in another column still reads.
    void deferredValueFollowsItsRow_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("raises");
        QTest::newRow("unchanged") << QString() << false;
        QTest::newRow("other column changed") << QStringLiteral("update tbl_ExamInfo set Exam_Name='新' where Exam_ID='O01'") << false;
        QTest::newRow("row deleted") << QStringLiteral("delete from tbl_ExamInfo where Exam_ID='O01'") << true;
        QTest::newRow("value replaced") << QStringLiteral("update tbl_ExamInfo set Exam_File=x'504B' where Exam_ID='O01'") << true;
        QTest::newRow("value emptied") << QStringLiteral("update tbl_ExamInfo set Exam_File=null where Exam_ID='O01'") << true;
    }
    void deferredValueFollowsItsRow()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, raises);
        Bank bank;
        bank.addPaper(QStringLiteral("O01"), 2 * MB);
        const auto query = bank.open(QStringLiteral("select * from tbl_ExamInfo where Exam_Type='02'"));
        if (!meanwhile.isEmpty())
            bank.run(meanwhile);
        QByteArray bytes;
        const QString error = errorOf([&] { bytes = query->fieldByName(QStringLiteral("Exam_File")).asBytes(); });
        QCOMPARE(!error.isEmpty(), raises);
        if (raises)
            QVERIFY2(error.contains(QStringLiteral("已被其他程序删除或修改")), qPrintable(error));
        else
            QVERIFY(holdsPattern(bytes, 2 * MB));
    }

    // A row with a deferred value is edited as any other: the edit writes only
    // what changed, and the value reads afterwards from the row as written.
    void rowWithDeferredValueIsEdited()
    {
        Bank bank;
        bank.addPaper(QStringLiteral("O01"), 2 * MB);
        const auto query = bank.open(QStringLiteral("select Exam_Name, Exam_File from tbl_ExamInfo where Exam_ID='O01'"));
        query->edit();
        query->fieldByName(QStringLiteral("Exam_Name")).setAsString(QStringLiteral("改名"));
        query->post();
        QCOMPARE(query->fieldByName(QStringLiteral("Exam_Name")).asString(), QStringLiteral("改名"));
        QVERIFY(holdsPattern(query->fieldByName(QStringLiteral("Exam_File")).asBytes(), 2 * MB));

        query->edit();
        query->fieldByName(QStringLiteral("Exam_File")).setValue(QByteArray("PK"));
        query->post();
        QCOMPARE(query->fieldByName(QStringLiteral("Exam_File")).asBytes(), QByteArray("PK"));
    }

    // A document larger than a view takes is refused with a box naming its
    // field before it is read; a large one within the bound shows.
    void documentOverItsBoundIsRefused_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("2 MB") << 2 * MB << false;
        QTest::newRow("over 16 MB") << platform::DBRichView::MaxDocumentBytes + 1 << true;
    }
    void documentOverItsBoundIsRefused()
    {
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        Bank bank;
        bank.run(QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title) values('BS01',1,'题目'||replace(hex(zeroblob(%1)),'00','啊'))")
                     .arg((size - 6) / 3 + 1));
        const auto query = bank.open(QStringLiteral("select Rec_Title from tbl_Choice"));
        DataSource source;
        source.setDataSet(query.get());
        platform::DBRichView view;
        view.setDataSource(&source);
        view.setDataField(QStringLiteral("Rec_Title"));
        const QString error = errorOf([&] { (void)view.document(); });
        QCOMPARE(!error.isEmpty(), refused);
        if (refused) {
            QVERIFY2(error.contains(QStringLiteral("字段“Rec_Title”的文档有 16.0 MB，超过程序能显示的 16 MB")), qPrintable(error));
        } else {
            QVERIFY(view.document()->toPlainText().startsWith(QStringLiteral("题目啊啊")));
        }
    }
};

ORAVIK_TEST_MAIN(tst_bank_values)

#include "tst_bank_values.moc"
