// The question bank's connection on SQLite: parses the provider-style connection
// string, opens the named file read-write without ever creating it, and checks at
// once that it is a database of tables and indexes only, so that a bad file fails
// at open and not later. The file is not trusted beyond its data: SQLite's
// defensive settings are on, and every statement runs on a budget of time.
#include "platform/db/connection.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <ctime>

namespace platform::db {

namespace {

// The longest text or blob a statement may make or read. The programs take no
// value over 64 MB; a longer limit than that only lets such a value be named.
constexpr int kMaxValueLength = 128 << 20;
// Statements are looked at every so many steps of SQLite's machine: a few
// microseconds of work.
constexpr int kStepsBetweenLooks = 1000;

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The catalogue's objects that run statements of the file's own when a table
// is read or written; nothing else but tables and indexes is expected.
QString refusedKind(const QString &type, const QString &sql)
{
    if (type == QLatin1String("index"))
        return QString();
    if (type == QLatin1String("table"))
        return sql.simplified().startsWith(QLatin1String("create virtual"), Qt::CaseInsensitive)
            ? QStringLiteral("虚拟表")
            : QString();
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    return QStringLiteral("对象");
}

// Splits "key=value;key=value" into pairs. A value may be enclosed in double
// quotes (which may then hold ";"); `""` is the empty value.
QList<QPair<QString, QString>> parsePairs(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < n && text[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && text[j] == QLatin1Char('"')) {
            ++j;
            while (j < n) {
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            const qsizetype end = semi < 0 ? n : semi;
            value = text.mid(j, end - j).trimmed();
            i = end + 1;
        }
        if (!key.isEmpty())
            pairs.append({key, value});
    }
    return pairs;
}

} // namespace

// Times each statement from its start, in the processor time of the thread
// that runs it (waiting for another program's lock costs none), and stops it
// once it has had its budget.
struct StatementClock {
    static int started(unsigned, void *context, void *statement, void *text)
    {
        auto *connection = static_cast<Connection *>(context);
        // A trigger's program begins with a comment and runs within the
        // statement that fired it, on that statement's time.
        const char *sql = static_cast<const char *>(text);
        if (statement != connection->m_statement || !sql || std::strncmp(sql, "--", 2) != 0) {
            connection->m_statement = statement;
            connection->m_statementStart = threadCpuNs();
        }
        return 0;
    }
    static int progress(void *context)
    {
        const auto *connection = static_cast<const Connection *>(context);
        return threadCpuNs() - connection->m_statementStart > qint64(Connection::statementBudgetMs()) * 1000000;
    }
};

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection() { close(); }

void Connection::setConnectionString(const QString &text)
{
    close();
    m_connectionString = text;
}

QString Connection::property(const QString &keyword) const
{
    for (const auto &pair : parsePairs(m_connectionString)) {
        if (pair.first.compare(keyword.trimmed(), Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QString();
}

QString Connection::databaseFile() const
{
    return platform::nativePath(property(QStringLiteral("Data Source")));
}

void Connection::open()
{
    if (m_db)
        return;
    const QString source = property(QStringLiteral("Data Source"));
    if (source.isEmpty())
        raise(QStringLiteral("无法打开数据库：连接字符串中没有指定数据源（Data Source）。"));
    const QString file = databaseFile();
    const QFileInfo info(file);
    if (!info.exists())
        raiseFileError(QStringLiteral("找不到题库文件%1。"), file);
    if (info.isDir())
        raiseFileError(QStringLiteral("无法打开题库文件%1：这是一个文件夹。"), file);
    if (!info.isReadable())
        raiseFileError(QStringLiteral("无法打开题库文件%1：没有读取权限。"), file);

    sqlite3 *db = nullptr;
    // Read-write only: the bank is delivered with the programs and never created.
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString cause = db ? QString::fromUtf8(sqlite3_errmsg(db))
                                 : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        raiseFileError(QStringLiteral("无法打开题库文件%1。"), file, cause);
    }
    sqlite3_busy_timeout(db, m_busyTimeout);
    // The file may hold what SQLite would otherwise trust: its schema's
    // functions, a changed catalogue, an extension to load.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueLength);
    sqlite3_exec(db, "pragma cell_size_check=on", nullptr, nullptr, nullptr);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementClock::started, this);
    sqlite3_progress_handler(db, kStepsBetweenLooks, &StatementClock::progress, this);

    // Reading the catalogue makes a non-database or a locked file fail here. A
    // view, a trigger or a virtual table would run statements of the file's
    // own (a view in place of a table can run without end, a trigger inside
    // the programs' own writes): the bank is tables and indexes only.
    sqlite3_stmt *stmt = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "select type, name, sql from sqlite_master "
                            "union all select type, name, sql from sqlite_temp_master",
                            -1, &stmt, nullptr);
    int tables = 0;
    QString refusedObject;
    QString refusedAs;
    while (rc == SQLITE_OK && refusedAs.isEmpty()) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            rc = step;
            break;
        }
        const auto text = [stmt](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)));
        };
        const QString type = text(0);
        refusedAs = refusedKind(type, text(2));
        refusedObject = text(1);
        tables += type == QLatin1String("table") ? 1 : 0;
    }
    QString sentence;
    QString detail;
    bool busy = false;
    if (rc != SQLITE_OK) {
        detail = QString::fromUtf8(sqlite3_errmsg(db));
        busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (busy)
            sentence = QStringLiteral("无法打开题库文件%1：文件已被其他程序锁定。");
        else if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
            sentence = QStringLiteral("无法打开题库文件%1：文件不是数据库或已损坏。");
        else
            sentence = QStringLiteral("无法打开题库文件%1。");
    } else if (!refusedAs.isEmpty()) {
        sentence = QStringLiteral("无法打开题库文件%1：其中有%2“%3”，题库中只能有数据表和索引。")
                       .arg(QStringLiteral("%1"), refusedAs, refusedObject);
    } else if (tables == 0) {
        // An empty file reads as a database without tables: it is no question bank.
        sentence = QStringLiteral("无法打开题库文件%1：文件中没有任何数据表，不是题库。");
    }
    sqlite3_finalize(stmt);
    if (!sentence.isEmpty()) {
        sqlite3_close_v2(db);
        if (busy)
            throw BankBusy(fileErrorText(sentence, file, detail));
        raiseFileError(sentence, file, detail);
    }
    m_db = db;
}

void Connection::close()
{
    if (!m_db)
        return;
    // Closing rolls back whatever transaction is still open.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_transactions = 0;
}

sqlite3 *Connection::handle()
{
    if (!m_db)
        open();
    return m_db;
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeout);
}

BusyWait::BusyWait(Connection *connection, int milliseconds)
    : m_connection(connection), m_saved(connection->busyTimeout())
{
    m_connection->setBusyTimeout(milliseconds);
}

BusyWait::~BusyWait() { m_connection->setBusyTimeout(m_saved); }

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection *connection) : m_connection(connection)
{
    sqlite3 *db = m_connection->handle();
    m_level = m_connection->m_transactions + 1;
    // A transaction left open by an error that SQLite rolled back on its own
    // (a full disk, an I/O error) no longer exists: start afresh.
    if (m_level > 1 && sqlite3_get_autocommit(db))
        raise(QStringLiteral("外层事务已经回滚，不能继续写入。"));
    if (m_level == 1)
        run("begin immediate");
    else
        run(QStringLiteral("savepoint oravik_%1").arg(m_level).toUtf8().constData());
    m_connection->m_transactions = m_level;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    sqlite3 *db = m_connection->m_db;
    // The connection was closed meanwhile: closing rolled the work back.
    if (db && m_connection->m_transactions >= m_level) {
        if (m_level == 1) {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        } else if (!sqlite3_get_autocommit(db)) {
            const QByteArray name = QStringLiteral("oravik_%1").arg(m_level).toUtf8();
            sqlite3_exec(db, ("rollback to " + name).constData(), nullptr, nullptr, nullptr);
            sqlite3_exec(db, ("release " + name).constData(), nullptr, nullptr, nullptr);
        }
        m_connection->m_transactions = m_level - 1;
    }
}

void Transaction::commit()
{
    if (m_done)
        raise(QStringLiteral("事务已经提交。"));
    sqlite3 *db = m_connection->m_db;
    if (!db || m_connection->m_transactions != m_level)
        raise(QStringLiteral("事务已经结束，写入的内容没有保存。"));
    // SQLite ends a transaction by itself after some errors; committing then
    // would pass for a success while the work is gone.
    if (sqlite3_get_autocommit(db))
        raise(QStringLiteral("事务已经回滚，写入的内容没有保存。"));
    if (m_level == 1)
        run("commit");
    else
        run(QStringLiteral("release oravik_%1").arg(m_level).toUtf8().constData());
    m_done = true;
    m_connection->m_transactions = m_level - 1;
}

void Transaction::run(const char *sql)
{
    sqlite3 *db = m_connection->handle();
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message); // the same words as sqlite3_errmsg()
        raiseSqlError(db, QString::fromLatin1(sql));
    }
}

void raiseSqlError(sqlite3 *db, const QString &statement)
{
    QString why;
    const int code = sqlite3_errcode(db) & 0xff;
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: why = QStringLiteral("题库正被其他程序锁定，请稍后再试。"); break;
    case SQLITE_READONLY: why = QStringLiteral("题库文件是只读的，不能写入。"); break;
    case SQLITE_FULL: why = QStringLiteral("磁盘已满。"); break;
    case SQLITE_IOERR: why = QStringLiteral("读写题库文件时出错。"); break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: why = QStringLiteral("题库文件已损坏。"); break;
    case SQLITE_CONSTRAINT: why = QStringLiteral("数据不符合题库的约束。"); break;
    case SQLITE_NOMEM: why = QStringLiteral("内存不足。"); break;
    case SQLITE_INTERRUPT:
        why = QStringLiteral("语句运行了 %1 秒仍没有结束，已经停止，题库中的数据可能有问题。")
                  .arg(Connection::statementBudgetMs() / 1000);
        break;
    case SQLITE_TOOBIG:
        why = QStringLiteral("题库中的值超过了程序能接受的 %1 MB。").arg(kMaxValueLength >> 20);
        break;
    default: why = QStringLiteral("语句有误，或者题库中缺少它用到的表或字段。"); break;
    }
    const QString detail = QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char('\n') + statement.trimmed();
    const char *file = sqlite3_db_filename(db, "main");
    const QString text = !file || !*file
                             ? errorText(QStringLiteral("无法在题库中执行语句：") + why, detail)
                             : fileErrorText(QStringLiteral("无法在题库%1中执行语句：") + why, QString::fromUtf8(file), detail);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        throw BankBusy(text);
    throw Error(text);
}

} // namespace platform::db
