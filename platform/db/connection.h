// The question bank's connection: takes the provider-style connection string as
// the programs write it, opens the file it names read-write and never creates
// it. A connection that is closed or failed to open opens again on each use.
#pragma once

#include <QObject>
#include <QString>

struct sqlite3;

namespace platform::db {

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
    // missing, unreadable, not a database or locked.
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

private:
    QString m_connectionString;
    sqlite3 *m_db = nullptr;
    int m_busyTimeout = 5000;
};

} // namespace platform::db
