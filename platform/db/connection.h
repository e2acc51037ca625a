// The question bank's connection: takes the provider-style connection string as
// the programs write it, opens the file it names read-write and never creates
// it. A connection that is closed or failed to open opens again on each use.
// The bank is data only: a file whose catalogue holds statements of its own
// (views, triggers, virtual tables) is refused at open, and no statement may
// work longer than statementBudgetMs().
#pragma once

#include "platform/core/error.h"

#include <QObject>
#include <QString>

struct sqlite3;

namespace platform::db {

// The failure of a statement or an open because another program holds the
// bank's lock (and did not let go within the busy timeout): the same message
// as any failure, for callers that can wait and try again to tell apart.
class BankBusy : public platform::Error {
public:
    using Error::Error;
};

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text); // closes an open connection

    // The value of one keyword of the connection string (keywords ignore case).
    QString property(const QString &keyword) const;

    // Opens the Data Source (a Windows-form path, mapped to the native one).
    // Raises platform::Error naming the file and the cause when the file is
    // missing, unreadable, not a database, locked, or holds views, triggers or
    // virtual tables.
    void open();
    void close();
    bool connected() const { return m_db != nullptr; }

    // The open handle; opens the connection first when it is not open.
    sqlite3 *handle();

    bool loginPrompt() const { return false; }

    // The native path of the Data Source.
    QString databaseFile() const;

    // How long a statement waits for another program's lock before it fails.
    int busyTimeout() const { return m_busyTimeout; }
    void setBusyTimeout(int milliseconds);

    // The processor time one statement may take, triggers it fires included;
    // past it the statement stops with an error (and its transaction is rolled
    // back).
    static constexpr int statementBudgetMs() { return 2000; }

private:
    friend class Transaction;
    friend struct StatementClock;
    QString m_connectionString;
    sqlite3 *m_db = nullptr;
    qint64 m_statementStart = 0; // thread processor time, ns, when the running statement began
    const void *m_statement = nullptr;
    int m_busyTimeout = 5000;
    int m_transactions = 0; // open Transaction objects on this connection
};

// While it lives, the connection waits at most `milliseconds` for another
// program's lock (a store that must not keep the window waiting); then the
// connection's own wait again.
class BusyWait {
public:
    BusyWait(Connection *connection, int milliseconds);
    ~BusyWait();
    BusyWait(const BusyWait &) = delete;
    BusyWait &operator=(const BusyWait &) = delete;

private:
    Connection *m_connection;
    int m_saved;
};

// One transaction on a connection: what the statements run between its
// construction and commit() write reaches the file together or not at all.
// Destroyed without commit() (an error left the block), it rolls back. The
// outermost one takes the write lock at once, waiting the busy timeout for
// another program's, so two programs writing at the same moment take turns;
// one begun inside another nests (a savepoint) and commits with the outer one.
//
//     platform::db::Transaction transaction(DM_Exam->conn);
//     ExecQuery(...); ExecQuery(...);
//     transaction.commit();
class Transaction {
public:
    explicit Transaction(Connection *connection); // raises when it cannot begin
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit(); // raises when the file does not take it; then nothing was written

private:
    void run(const char *sql);
    Connection *m_connection;
    int m_level; // 1 outermost
    bool m_done = false;
};

// Raises the failure of the last call on db for the user: a Chinese sentence that
// names the bank file and says what the failure means, SQLite's own words and the
// statement after it; BankBusy when another program holds the bank's lock.
[[noreturn]] void raiseSqlError(sqlite3 *db, const QString &statement);

} // namespace platform::db
